#!/bin/bash
# Installing: the install rules into a scratch DESTDIR hold everything in its place, the desktop
# entry, the AppStream metadata and the man pages validate, the installed reader started with no
# issue from another folder shows the installed sample issue and writes nothing under the
# install, and uninstalling leaves nothing behind.
set -u
source "$(dirname "$0")/lib.bash"
BUILD=$MIVORA_BUILD_DIR
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

# silent COMMAND...: succeeds and says nothing, on either stream.
silent() {
    local out
    out=$("$@" 2>&1) && [ -z "$out" ] || { echo "$out"; return 1; }
}
listing() {
    find "$1" -printf '%P %s %T@ %m\n' | sort
}

DEST=$WORK/dest
PREFIX=$DEST/usr
ID=org.mivora.Mivora
DESTDIR=$DEST cmake --install "$BUILD" --prefix /usr >"$WORK/install.txt"
check "the install rules run" test $? = 0

# The web reader comes along when `make web` has built it, without the build's sample issue.
web=""
if [ -e "$BUILD/web/index.html" ]; then
    web=$(cd "$BUILD/web" && find . -type f ! -name 'mivora.rs*' ! -name 'Msx*' ! -name 'mivora.cfg*' \
        ! -name 'files.json*' | sed 's|^\./|./share/mivora/web/|')
fi
check "exactly the installed files" test "$(cd "$PREFIX" && find . ! -type d | sort)" = "$(sed '/^$/d' <<FILES | sort
$web
./bin/mivora
./bin/mivora-tool
./share/applications/$ID.desktop
./share/doc/mivora/authoring.md
./share/icons/hicolor/128x128/apps/$ID.png
./share/icons/hicolor/256x256/apps/$ID.png
./share/icons/hicolor/48x48/apps/$ID.png
./share/man/man1/mivora-tool.1
./share/man/man1/mivora.1
./share/metainfo/$ID.metainfo.xml
./share/mivora/Msx0.xm
./share/mivora/Msx1.xm
./share/mivora/Msx2.xm
./share/mivora/mivora.rs
FILES
)"
for f in bin/mivora bin/mivora-tool; do
    check "$f is a program" test -x "$PREFIX/$f"
done
for f in mivora.rs Msx0.xm Msx1.xm Msx2.xm; do
    check "the sample issue's $f" cmp -s "$BUILD/issue/$f" "$PREFIX/share/mivora/$f"
done
for n in 48 128 256; do
    check "the ${n}x$n icon: 8-bit RGBA" test "$(png_header "$PREFIX/share/icons/hicolor/${n}x$n/apps/$ID.png")" = "$n $n 8 6"
done

# publish takes the installed web reader, and without one writes nothing.
status=0
"$PREFIX/bin/mivora-tool" publish "$BUILD/issue/mivora.rs" "$WORK/published" >/dev/null 2>&1 || status=$?
if [ -n "$web" ]; then
    check "publish with the installed web reader" test "$status" = 0 -a -s "$WORK/published/index.html"
else
    check "publish without a web reader: status 1, nothing written" test "$status" = 1 -a ! -e "$WORK/published"
fi

check "the desktop entry validates" silent desktop-file-validate "$PREFIX/share/applications/$ID.desktop"
check "the desktop entry names the icon" \
    grep -qx "Icon=$ID" "$PREFIX/share/applications/$ID.desktop"
check "the desktop entry starts the program without an issue" \
    grep -qx "Exec=mivora %f" "$PREFIX/share/applications/$ID.desktop"
check "the AppStream metadata validates" \
    appstreamcli validate --no-net "$PREFIX/share/metainfo/$ID.metainfo.xml" >"$WORK/appstream.txt"
for page in mivora mivora-tool; do
    check "man page $page.1 formats without warnings" \
        bash -c "LC_ALL=C.UTF-8 man --warnings -l '$PREFIX/share/man/man1/$page.1' 2>&1 >/dev/null | (! grep .)"
    check "man page $page.1 gives the exit status" \
        bash -c "man -l '$PREFIX/share/man/man1/$page.1' 2>/dev/null | grep -qx 'EXIT STATUS'"
done

check "the installed mivora tells its version" \
    test "$("$PREFIX/bin/mivora" --version)" = "$("$BUILD/mivora" --version)"
check "the installed guide is the source's" cmp -s "$MIVORA_SOURCE_DIR/docs/authoring.md" "$PREFIX/share/doc/mivora/authoring.md"
check "the installed mivora-tool --help names the installed guide" \
    bash -c "'$PREFIX/bin/mivora-tool' --help | grep -qxF 'Writing an issue, every tag and every file: $PREFIX/share/doc/mivora/authoring.md'"
check "the installed mivora-tool reads the installed issue" \
    bash -c "'$PREFIX/bin/mivora-tool' list '$PREFIX/share/mivora/mivora.rs' | grep -q '^ARTS/menu.lg2'"

# The headless runner beside the installed programs finds share/mivora as they do. Started from
# another folder without an issue, it must show what the sample issue shows in its own folder.
ln "$BUILD/mivora-replay" "$PREFIX/bin/" 2>/dev/null || cp "$BUILD/mivora-replay" "$PREFIX/bin/"
mkdir -p "$WORK/elsewhere" "$WORK/home" "$WORK/ref"
cp "$BUILD"/issue/mivora.rs "$BUILD"/issue/Msx*.xm "$WORK/ref/"
run() {  # run DIR REPLAY NAME
    printf 'dialog 101\nms 12000\nshot %s\ntap 88\n' "$WORK/$3.png" >"$WORK/$3.txt"
    fresh_state
    (cd "$1" && env -u XDG_CONFIG_HOME HOME="$WORK/home" timeout 120 "$2" "$WORK/$3.txt" \
        >"$WORK/$3.out" 2>"$WORK/$3.err")
    echo $? >"$WORK/$3.status"
}
before=$(listing "$DEST")
run "$WORK/elsewhere" "$PREFIX/bin/mivora-replay" installed
run "$WORK/ref" "$BUILD/mivora-replay" ref
check "installed, no issue here: a clean run (status $(cat "$WORK/installed.status"))" \
    test "$(cat "$WORK/installed.status")" = 0
check "installed, no issue here: no error" bash -c "! grep -q ERROR '$WORK/installed.out'"
check "installed, no issue here: the sample issue shows" cmp -s "$WORK/installed.png" "$WORK/ref.png"
check "nothing was written under the install" test "$before" = "$(listing "$DEST")"
check "nothing was written where the reader stood" test -z "$(ls -A "$WORK/elsewhere")"

rm "$PREFIX/bin/mivora-replay"
DESTDIR=$DEST sh "$MIVORA_SOURCE_DIR/scripts/uninstall" "$BUILD" /usr >"$WORK/uninstall.txt"
check "uninstall runs" test $? = 0
check "uninstall leaves no file behind" test -z "$(find "$DEST" ! -type d)"
check "uninstall removes the sample issue's folder" test ! -e "$PREFIX/share/mivora"
check "uninstall removes the guide's folder" test ! -e "$PREFIX/share/doc/mivora"

# share/mivora made a link to a reader's own issue: nothing is removed through it (nor anything
# else), the link is named and the status is 1.
DESTDIR=$DEST cmake --install "$BUILD" --prefix /usr >/dev/null
mkdir -p "$WORK/mine"
echo "the reader's own" | tee "$WORK/mine/mivora.rs" "$WORK/mine/Msx0.xm" >/dev/null
rm -r "$PREFIX/share/mivora"
ln -s "$WORK/mine" "$PREFIX/share/mivora"
DESTDIR=$DEST sh "$MIVORA_SOURCE_DIR/scripts/uninstall" "$BUILD" /usr >"$WORK/uninstall.txt" 2>"$WORK/uninstall.err"
check "uninstall through a link: status 1" test $? = 1
check "uninstall through a link: says so" grep -qxF \
    "uninstall: $PREFIX/share/mivora is a link; nothing is removed through it" "$WORK/uninstall.err"
check "uninstall through a link: the reader's files stay" \
    test "$(cat "$WORK/mine/mivora.rs" "$WORK/mine/Msx0.xm")" = "the reader's own"$'\n'"the reader's own"
check "uninstall through a link: nothing else removed" test -x "$PREFIX/bin/mivora"
rm "$PREFIX/share/mivora"
DESTDIR=$DEST sh "$MIVORA_SOURCE_DIR/scripts/uninstall" "$BUILD" /usr >"$WORK/uninstall.txt"
check "uninstall once the link is gone" test -z "$(find "$DEST" ! -type d)"

# A relative PREFIX is taken from the current folder, as the install takes it (under DESTDIR
# the install puts the files at DESTDIR and the whole path).
mkdir -p "$WORK/here" "$WORK/stage"
(cd "$WORK/here" && DESTDIR=$WORK/stage cmake --install "$BUILD" --prefix rel >/dev/null &&
    DESTDIR=$WORK/stage sh "$MIVORA_SOURCE_DIR/scripts/uninstall" "$BUILD" rel >"$WORK/uninstall.txt")
check "uninstall, relative PREFIX: status 0" test $? = 0
check "uninstall, relative PREFIX: every file removed" test -z "$(find "$WORK/stage" ! -type d)"

finish
