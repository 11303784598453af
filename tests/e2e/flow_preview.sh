#!/bin/bash
# mivora --preview on an unpacked copy of the sample issue: an article opened and scrolled, its
# text saved anew is shown at the same row exactly as the author's tool renders the new text;
# a save with an unterminated tag puts check's message in the title line over the page as it
# was and the reader goes on; quick saves, the last of them good, bring the page back; a
# changed picture and a changed panel are reloaded too; a link to a document that does not lay
# out leaves the page on screen with the reason in its title line.
set -euo pipefail
source "$(dirname "$0")/lib.bash"
build=${MIVORA_BUILD_DIR:?}
tool=$build/mivora-tool
replay=$build/mivora-replay
work=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
cd "$work"

# The sample unpacked, its tunes and quiet settings beside the articles.
mkdir sample
"$tool" list "$build/issue/mivora.rs" | cut -f1 | while read -r name; do
    mkdir -p "sample/$(dirname "$name")"
    "$tool" extract "$build/issue/mivora.rs" "$name" "sample/$name"
done
cp "$build"/issue/Msx?.xm sample/
cfg_write sample/mivora.cfg "${QUIET_CFG[@]}"
cp -r sample issue

# The saves: letters changed (each row as wide as before: no row passes its column); that text
# with a tag left open; a third text; that with a colour the reader reads otherwise.
sed 's/Hello Again/Goodbye Again/; s/the/eth/g' sample/ARTS/edit.txt > changed.txt
{ cat changed.txt; printf '\r\n<#TITL=open'; } > broken.txt
sed 's/Hello Again/Third Time/; s/and/nad/g' sample/ARTS/edit.txt > third.txt
{ printf '<#COLR=FFF#>'; cat third.txt; } > warned.txt
{ cat sample/ARTS/help.txt; printf '\r\n<#TITL=open'; } > broken-help.txt
cp sample/PICS/globe.png new-banner.png
cp sample/DATA/panel0.png new-panel.png

# The editorial's link on the contents page.
read -r x y < <("$tool" layout "$build/issue/mivora.rs" ARTS/menu.lg2 | python3 -c '
import json, sys
for line in json.load(sys.stdin)["lines"]:
    if line["command"] == "ART:ARTS/edit.txt":
        print((line["left"] + line["right"]) // 2, 60 + (line["top"] + line["bottom"]) // 2)
        break')

cat > script.txt <<EOF
frames 2
shot start.png
move $x $y
frames 2
click $x $y
frames 3
tap 40
frames 2
tap 40
frames 2
shot before.png
write ARTS/edit.txt changed.txt
ms 400
frames 2
shot changed.png
write ARTS/edit.txt broken.txt
ms 400
frames 2
shot broken.png
write ARTS/edit.txt broken.txt
frames 1
write ARTS/edit.txt third.txt
ms 400
frames 2
shot third.png
tap 36
frames 2
write PICS/banner.png new-banner.png
ms 400
frames 2
shot picture.png
write DATA/panel1.png new-panel.png
ms 400
frames 2
shot panel.png
write ARTS/edit.txt warned.txt
ms 400
frames 2
shot warned.png
write ARTS/help.txt broken-help.txt
ms 400
frames 2
tap 72
frames 3
shot help.png
key 88
EOF
status=0
"$replay" script.txt -- --preview issue > out.txt 2> err.txt || status=$?
[ $status = 0 ] || { cat out.txt err.txt; fail "the preview ended with status $status"; }
grep -q ERROR out.txt && { cat out.txt; fail "the preview reported a fatal error"; }

same() {  # same SHOT EXPECTED WHAT: the two pictures have the same pixels
    local d
    d=$(compare -metric AE "$1" "$2" null: 2>&1 | cut -d' ' -f1 || true)
    [ "$d" = 0 ] || fail "$3: $1 differs from $2 in $d pixels"
}

# render FOLDER OUT ROW [ARGS]: the editorial as the tool renders it from FOLDER packed.
render() {
    "$tool" pack "$1" packed.rs > /dev/null
    "$tool" render packed.rs ARTS/edit.txt "$2" --row "$3" --mouse "$x" "$y" "${@:4}" > /dev/null
}

# The row the two Down keys reached.
row=
for r in 1 2 3 4 5 6; do
    render sample expected.png $r
    cmp -s expected.png before.png && row=$r && break
done
[ -n "$row" ] || fail "the scrolled editorial is no rendered row of it"

cp changed.txt sample/ARTS/edit.txt
render sample expected.png "$row"
same changed.png expected.png "a saved text at row $row"

# The broken save: the page stays; the title box holds check's message as far as it fits and
# says that the whole of it is on stderr, where it is.
cp broken.txt sample/ARTS/edit.txt
message=$("$tool" check sample | grep ': error: ' || true)
[ "$(printf '%s\n' "$message" | wc -l)" = 1 ] || fail "check gives no single error: $message"
grep -qxF "mivora: $message" err.txt || fail "the whole message is not on stderr: $message"
((${#message} > 62)) || fail "this message fits the title box: $message"
shown="${message:0:50}... (stderr)"
[[ "$shown" != *'#>'* ]] || fail "this message does not suit a title tag: $shown"
mkdir -p titles/ARTS
cp -r sample/DATA sample/data titles/
printf '<#TITL=%s#>x' "$shown" > titles/ARTS/edit.txt
render titles title.png 0
convert changed.png \( title.png -crop 640x60+0+0 \) -geometry +0+0 -composite expected.png
same broken.png expected.png "a save that does not lay out"

cp third.txt sample/ARTS/edit.txt
render sample expected.png "$row"
same third.png expected.png "quick saves, the last one good"

cp new-banner.png sample/PICS/banner.png
render sample expected.png 0
same picture.png expected.png "a changed picture"
cp new-panel.png sample/DATA/panel1.png
render sample expected.png 0
same panel.png expected.png "a changed panel"
# A save with a warning: the page shows, the title box holds the warning as far as it fits,
# and stderr all of it.
cp warned.txt sample/ARTS/edit.txt
warning=$("$tool" check sample | grep '^ARTS/edit.txt:' || true)
[ "$(printf '%s\n' "$warning" | wc -l)" = 1 ] || fail "check gives no single warning: $warning"
grep -qxF "mivora: $warning" err.txt || fail "the warning is not on stderr: $warning"
((${#warning} > 62)) || fail "this warning fits the title box: $warning"
rm -rf titles && mkdir -p titles/ARTS
cp -r sample/DATA sample/data titles/
printf '<#TITL=%s#>x' "${warning:0:50}... (stderr)" > titles/ARTS/edit.txt
render titles title.png 0
render sample page.png 0
convert page.png \( title.png -crop 640x60+0+0 \) -geometry +0+0 -composite expected.png
same warned.png expected.png "a save with a warning"
# H to a help page that does not lay out: the page stays, the title says why.
cp broken-help.txt sample/ARTS/help.txt
{ "$tool" check sample || true; } | grep -q '^ARTS/help.txt:[0-9]*: error: unterminated tag' ||
    fail "check does not find the broken help page"
convert warned.png -crop 640x420+0+60 +repage stays.png
convert help.png -crop 640x420+0+60 +repage help-page.png
same help-page.png stays.png "H to a help page that does not lay out"
other_than() { cmp -s "$1" "$2" && fail "$3"; return 0; }
other_than before.png changed.png "the saved text did not show"
other_than third.png picture.png "the new picture did not show"
other_than panel.png help.png "the title did not say why the help page did not open"
# No launcher and no cover: the contents page from the first frame.
"$tool" render "$build/issue/mivora.rs" ARTS/menu.lg2 expected.png --mouse 0 0 > /dev/null
same start.png expected.png "the first frame of the preview"
echo "preview: straight on the contents page; saves at row $row, a broken save, quick saves, a picture and a panel reloaded in place"
