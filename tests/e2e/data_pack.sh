#!/bin/bash
# mivora-tool pack over awkward directories: names the reader cannot tell apart, links, and
# the archive itself inside the directory.
set -euo pipefail
tool="$MIVORA_BUILD_DIR/mivora-tool"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
failures=0

# Each case fills in/ (and out/, beside it).
same_case() {
    mkdir -p in/PICS
    echo a >in/PICS/cat.png
    echo b >in/PICS/Cat.png
}
backslash() {
    mkdir -p in/PICS
    echo a >in/PICS/dog.png
    echo b >'in/PICS\dog.png'
}
# A terminal's escape in the names: written as \xHH, as list writes them.
escape_case() {
    mkdir -p in/PICS
    echo a >in/PICS/$'\e[31m'cat.png
    echo b >in/PICS/$'\e[31m'Cat.png
}
# Links that stay inside are followed; one back into a directory being walked is not.
link_loop() {
    mkdir -p in/a
    echo x >in/a/x.txt
    ln -s .. in/a/up
    ln -s a in/b
    ln -s ../b in/a/back
}
link_leaving() {
    mkdir -p in out
    echo secret >out/secret.txt
    echo keep >in/keep.txt
    ln -s ../out in/dir
    ln -s ../out/secret.txt in/file
    ln -s "$work/out" in/absolute
}
# Packed a second time into the same archive.
output_inside() {
    mkdir -p in
    echo x >in/x.txt
    "$tool" pack in in/packed.rs 2>/dev/null
}

run_case() {  # CASE ARCHIVE
    rm -rf in out
    "$1"
    set +e
    stdout=$("$tool" pack in "$2" 2>stderr </dev/null)
    status=$?
    set -e
}
fail() {
    echo "FAIL $1: status $status, stdout [$stdout], stderr [$(cat stderr)]"
    failures=$((failures + 1))
}

# Refused, with the reason on stdout and as one line on stderr, and nothing written.
while IFS='|' read -r case first second; do
    run_case "$case" in.rs
    [ "$status" = 1 ] &&
        [ "$stdout" = $'\n ERROR Two files have the same member name !\n'"[$first]"$'\n'"[$second] " ] &&
        [ "$(cat stderr)" = "mivora-tool: Two files have the same member name ! [$first] [$second]" ] &&
        [ ! -e in.rs ] || fail "$case"
done <<'EOF'
same_case|PICS/Cat.png|PICS/cat.png
backslash|PICS/dog.png|PICS\dog.png
escape_case|PICS/\x1b[31mCat.png|PICS/\x1b[31mcat.png
EOF

# Packed, with exactly these members.
while IFS='|' read -r case archive members; do
    run_case "$case" "$archive"
    [ "$status" = 0 ] && [ "$("$tool" list "$archive" | cut -f1 | paste -sd' ')" = "$members" ] ||
        fail "$case"
done <<'EOF'
link_loop|in.rs|a/x.txt b/x.txt
link_leaving|in.rs|keep.txt
output_inside|in/packed.rs|x.txt
EOF

# Packed over an existing archive: a new file renamed over it, with the old one's permissions;
# a link named as the archive is replaced, and the file it named stays as it was. On a full
# disk (a file-size limit here) the old archive stays whole and no temporary is left.
rm -rf in out
mkdir in
echo first >in/a.txt
"$tool" pack in packed.rs
chmod 640 packed.rs
cp packed.rs first.rs
ln -s packed.rs link.rs
echo second >in/b.txt
"$tool" pack in packed.rs
"$tool" pack in link.rs
[ ! -L link.rs ] && [ "$(stat -c %a packed.rs)" = 640 ] && cmp -s packed.rs link.rs &&
    [ "$("$tool" list packed.rs | cut -f1 | paste -sd' ')" = "a.txt b.txt" ] || {
    echo "FAIL pack over an archive"
    failures=$((failures + 1))
}
ln -s first.rs link2.rs
"$tool" pack in link2.rs
[ ! -L link2.rs ] && [ "$("$tool" list first.rs | cut -f1 | paste -sd' ')" = "a.txt" ] || {
    echo "FAIL pack through a link"
    failures=$((failures + 1))
}
cp packed.rs before.rs
head -c 100000 /dev/urandom >in/noise.bin
set +e
(trap '' XFSZ; ulimit -f 16; "$tool" pack in packed.rs >stdout 2>stderr)
status=$?
set -e
[ "$status" = 1 ] && cmp -s packed.rs before.rs && [ -z "$(ls -A | grep -e packed.rs. -e .mivora-)" ] &&
    grep -qx 'mivora-tool: Cannot write resource file ! \[packed.rs: File too large\]' stderr || {
    echo "FAIL pack on a full disk: status $status, $(cat stderr), $(ls)"
    failures=$((failures + 1))
}
# A file larger than any archive (sparse, 3 GB) is refused by its size, naming it, before a
# byte of it is read (a memory limit far below its size shows it; AddressSanitizer reserves
# more address space than any such limit allows, so under it the limit is left off).
rm -rf in
mkdir in
echo x >in/a.txt
truncate -s 3G in/huge.bin
limit="ulimit -v 1000000"
ldd "$tool" | grep -q libasan && limit=:
set +e
($limit; "$tool" pack in huge.rs >stdout 2>stderr)
status=$?
set -e
[ "$status" = 1 ] && [ ! -e huge.rs ] &&
    grep -qxF 'mivora-tool: File does not fit the resource format ! [huge.bin: 3221225472 bytes, more than an archive of 2 GiB can hold]' stderr || {
    echo "FAIL pack of a 3 GB file: status $status, $(cat stderr)"
    failures=$((failures + 1))
}
# Names with a terminal's control bytes are written as \xHH on stderr, as list writes them.
rm -rf in
mkdir in
echo x >in/a.txt
echo y >"in/.title"$'\e]0;owned\a'
echo z >in/backup$'\e[2J'~
"$tool" pack in esc.rs 2>stderr
[ -z "$(LC_ALL=C grep -P '[\x00-\x08\x0b-\x1f\x7f]' stderr)" ] &&
    grep -qxF 'mivora-tool: left out in/.title\x1b]0;owned\x07: a dot file or folder' stderr &&
    grep -qxF 'mivora-tool: left out in/backup\x1b[2J~: an editor'"'"'s backup' stderr || {
    echo "FAIL names with control bytes: $(od -c stderr | head)"
    failures=$((failures + 1))
}
rm -rf in
mkdir in
echo x >in/a.txt
mkfifo pipe.rs
set +e
timeout 20 "$tool" pack in pipe.rs 2>stderr
status=$?
set -e
[ "$status" = 1 ] && [ -p pipe.rs ] &&
    grep -qxF 'mivora-tool: Cannot create resource file ! [pipe.rs: it exists and is not a regular file]' stderr || {
    echo "FAIL pack onto a FIFO: status $status, $(cat stderr)"
    failures=$((failures + 1))
}

[ "$failures" = 0 ]
echo "data pack: ok"
