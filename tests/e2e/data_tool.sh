#!/bin/bash
# mivora-tool pack, list, extract, picture and indices: every file comes back byte for byte.
set -euo pipefail
tool="$MIVORA_BUILD_DIR/mivora-tool"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

mkdir -p in/ARTS in/DATA/deep
for i in $(seq 1 300); do echo "<P>Row $i of the article about the party, music and graphics.</P>"; done > in/ARTS/menu.lg2
head -c 5000 /dev/urandom > in/DATA/noise.bin
: > in/DATA/empty.dat
printf 'x' > in/DATA/deep/one.txt
cp "$tool" in/DATA/deep/program

"$tool" pack in packed.rs
"$tool" pack in stored.rs --store

# Members in byte order of their names; text compressed, noise and tiny files stored.
"$tool" list packed.rs > listing
cut -f1 listing > names
printf '%s\n' ARTS/menu.lg2 DATA/deep/one.txt DATA/deep/program DATA/empty.dat DATA/noise.bin | diff - names
grep -qP '^ARTS/menu.lg2\t[0-9]+\t[0-9]+\t1$' listing
grep -qP '^DATA/noise.bin\t5000\t5000\t0$' listing
grep -qP '^DATA/empty.dat\t0\t0\t0$' listing
"$tool" list stored.rs | cut -f4 | sort -u | diff - <(echo 0)

for archive in packed.rs stored.rs; do
    while read -r name; do
        "$tool" extract "$archive" "$name" out.bin
        cmp out.bin "in/$name"
        "$tool" extract "$archive" "$name" | cmp - "in/$name"
    done < names
done
"$tool" extract packed.rs 'arts\MENU.LG2' | cmp - in/ARTS/menu.lg2

# A two-pixel GIF (black, red) through LoadGif and LoadPicture.
mkdir -p pics
printf 'GIF89a\x02\x00\x01\x00\x80\x00\x00\x00\x00\x00\xff\x00\x00,\x00\x00\x00\x00\x02\x00\x01\x00\x00\x02\x02\x44\x0a\x00;' > pics/two.gif
"$tool" pack pics pics.rs
"$tool" indices pics.rs two.gif indices.bin
{ printf '\x02\x00\x00\x00\x01\x00\x00\x00\x00\x00\x00\xff\x00\x00'; head -c 762 /dev/zero; printf '\x00\x01'; } | cmp - indices.bin
"$tool" picture pics.rs TWO.GIF picture.raw
printf '\x02\x00\x00\x00\x01\x00\x00\x00\x00\x00\x00\x7c' | cmp - picture.raw
"$tool" picture pics.rs two.gif picture.png
[ "$(head -c 8 picture.png | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ]

# A 0 x 0 GIF: raw it is 8 bytes of size; as a PNG it is refused with what is wrong, and no
# file is made.
printf 'GIF89a\x00\x00\x00\x00\x80\x00\x00\x00\x00\x00\xff\x00\x00,\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x02\x44\x01\x00;' > pics/zero.gif
"$tool" pack pics pics.rs
"$tool" picture pics.rs zero.gif zero.raw
head -c 8 /dev/zero | cmp - zero.raw
set +e
out=$("$tool" picture pics.rs zero.gif zero.png 2>err); status=$?
set -e
[ "$status" = 1 ]
[ "$(cat err)" = "mivora-tool: Empty picture ! [zero.gif: 0 x 0 pixels, which a PNG cannot hold]" ]
[ ! -e zero.png ]

# list writes a name's control bytes, and bytes that are no UTF-8, as \xHH: no name moves the
# terminal's cursor, colours it or forges a line. UTF-8 names stay as they are.
python3 - <<'PY'
import struct
names = [b'ARTS/two\nlines.txt', b'\x1b[31mred', b'tab\there', 'caf\u00e9.txt'.encode(), b'cp437\x82.txt']
with open('names.rs', 'wb') as f:
    for name in names:
        f.write(struct.pack('<i', 0x666) + name.ljust(257, b'\0') + struct.pack('<iii', 1, 1, 0) + b'x')
PY
"$tool" list names.rs > listing
printf '%s\t1\t1\t0\n' 'ARTS/two\x0alines.txt' '\x1b[31mred' 'tab\x09here' 'café.txt' 'cp437\x82.txt' | diff - listing

# Errors are the system's own: the message on stdout and status 1; stderr has it as one plain
# line, with the file and the reason after it.
set +e
out=$("$tool" extract packed.rs missing.txt 2>err); status=$?
set -e
[ "$status" = 1 ]
[ "$out" = $'\n ERROR File not in resource !\n[missing.txt] ' ]
[ "$(cat err)" = "mivora-tool: File not in resource ! [missing.txt]" ]
set +e
out=$("$tool" list nothing.rs 2>err); status=$?
set -e
[ "$status" = 1 ]
[ "$out" = $'\n ERROR Cannot open resource file ! ' ]
[ "$(cat err)" = "mivora-tool: Cannot open resource file ! [nothing.rs: No such file or directory]" ]
rm err
# No temporary files are left behind.
[ -z "$(ls -A | grep '^_#q_' || true)" ]
echo "data tool: ok"
