#!/bin/bash
# mivora-tool layout and render: the JSON of a small document (escapes, links, pictures, the
# blank font of an archive without one), the layout's fatal path, and a rendered page whose
# hovered link turns red.
set -euo pipefail
source "$(dirname "$0")/lib.bash"
build=${MIVORA_BUILD_DIR:?}
tool=$build/mivora-tool
issue=$build/issue/mivora.rs
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/stage/ARTS" "$work/stage/PICS"
printf '<#TITL=Say "hi" \\ \xC9#><#SELC=ART:ARTS/b.txt#>Go<#ENDS#><#ICON=PICS/dot.png*PICS/dot.png*URL:x#>\r\n<#FTNM=Arial#><#FTPE=UNBO#><#FTSZ=9, 20#><#JUST#>a b\r\n<#FTPE=BITS#>bits\r\n' \
    > "$work/stage/ARTS/a.txt"
printf '<#JUST' > "$work/stage/ARTS/broken.txt"
# A 2 x 1 RGB PNG: one red and one black pixel.
printf '\xff\x00\x00\x00\x00\x00' | png_from_rgb 2 1 "$work/stage/PICS/dot.png"
"$tool" pack "$work/stage" "$work/a.rs" > /dev/null

"$tool" layout "$work/a.rs" ARTS/a.txt > "$work/a.json"
python3 - "$work/a.json" <<'PY'
import json, sys
raw = open(sys.argv[1], encoding='ascii').read()
doc = json.loads(raw)
assert doc['title'] == 'Say "hi" \\ \u00c9', doc['title']
assert all(e in raw for e in ('\\u0022', '\\u005C', '\\u00C9')), 'escapes'
assert (doc['fileName'], doc['rowCount'], doc['viewTop'], doc['viewBottom']) == ('ARTS/a.txt', 4, 60, 396)
assert doc['fonts'] == 3, doc['fonts']
lines = doc['lines']
go = [l for l in lines if l['text'] == 'Go'][0]
assert (go['isLink'], go['command'], go['left'], go['right'], go['color']) == (1, 'ART:ARTS/b.txt', 0, 16, [128, 128, 128])
assert go['font'] == {'face': '', 'width': 8, 'height': 16, 'bold': 1, 'italic': 0, 'underline': 0}, go['font']
just = [l for l in lines if l['text'] == 'a b'][0]
assert (just['justify'], just['left'], just['right'], just['breakCount']) == (1, 8, 632, 1)
assert just['breakExtra'] > 500 and just['font']['face'] == 'Arial' and just['font']['underline'] == 1
bits = [l for l in lines if l['text'] == 'bits'][0]
assert bits['bitmapText'] == 1 and bits['font'] is None and bits['right'] == 32
empty = lines[0]
assert empty['text'] is None and empty['font'] is None and empty['command'] is None
icon = doc['icons'][0]
assert (icon['name'], icon['hoverName'], icon['command'], icon['x'], icon['y']) == ('PICS/dot.png', 'PICS/dot.png', 'URL:x', 16, 0)
assert (icon['width'], icon['height'], icon['sharedImage'], icon['sharedHover']) == (2, 1, 0, 0)  # never with itself
PY

# A folder is read as its packed archive.
"$tool" layout "$work/stage" ARTS/a.txt | cmp -s - "$work/a.json" || { echo "layout of a folder differs"; exit 1; }

# A broken document ends in the layout's own message and status 1.
set +e
"$tool" layout "$work/a.rs" ARTS/broken.txt > "$work/broken.out" 2> /dev/null
status=$?
set -e
[ $status -eq 1 ] || { echo "broken layout: status $status"; exit 1; }
grep -q "ERROR Unexpected end of file !" "$work/broken.out"

if [ -f "$issue" ]; then
    # The menu's first link row, hovered, is drawn in pure red inside the view.
    "$tool" layout "$issue" ARTS/menu.lg2 > "$work/menu.json"
    read -r mx my < <(python3 - "$work/menu.json" <<'PY'
import json, sys
doc = json.load(open(sys.argv[1]))
link = [l for l in doc['lines'] if l['isLink'] and l['text']][0]
print(link['left'] + 30, doc['viewTop'] + link['top'] + (link['bottom'] - link['top']) // 2)
PY
)
    "$tool" render "$issue" ARTS/menu.lg2 "$work/hover.png" --mouse "$mx" "$my"
    "$tool" render "$issue" ARTS/menu.lg2 "$work/plain.png" --panel 0
    # Pure red pixels in the view.
    red_in_view() { pixels "$1" 0 60 640 336 | grep -c '^ff0000$' || true; }
    for shot in hover plain; do
        [ "$(png_header "$work/$shot.png")" = "640 480 8 2" ] ||
            { echo "$shot.png: not a 640 x 480 8-bit RGB PNG"; exit 1; }
    done
    [ "$(red_in_view "$work/hover.png")" -gt 20 ] || { echo "hovered link not red"; exit 1; }
    [ "$(red_in_view "$work/plain.png")" = 0 ] || { echo "red without a hovered link"; exit 1; }
    [ "$(pixels "$work/hover.png" 0 0 640 1)" != "$(pixels "$work/plain.png" 0 0 640 1)" ] ||
        { echo "panel variants look the same"; exit 1; }
    "$tool" unpack "$issue" "$work/sample"
    "$tool" render "$work/sample" ARTS/menu.lg2 "$work/folder.png" --mouse "$mx" "$my"
    cmp -s "$work/folder.png" "$work/hover.png" || { echo "render of a folder differs"; exit 1; }
fi
echo "article tool: layout JSON, fatal path and rendered hover as expected"
