#!/bin/bash
# mivora-tool layout and render: the JSON of a small document (escapes, links, pictures, the
# blank font of an archive without one), the layout's fatal path, and a rendered page whose
# hovered link turns red.
set -euo pipefail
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
python3 - "$work/stage/PICS/dot.png" <<'PY'
import struct, sys, zlib
def chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
raw = b'\x00' + bytes([255, 0, 0, 0, 0, 0])
png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', 2, 1, 8, 2, 0, 0, 0)) \
    + chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b'')
open(sys.argv[1], 'wb').write(png)
PY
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
    python3 - "$work/hover.png" "$work/plain.png" <<'PY'
import struct, sys, zlib
def pixels(path):
    data = open(path, 'rb').read()
    assert data[:8] == b'\x89PNG\r\n\x1a\n'
    pos, idat = 8, b''
    while pos < len(data):
        n, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b'IHDR':
            w, h, depth, colour = struct.unpack('>IIBB', body[:10])
            assert (w, h, depth, colour) == (640, 480, 8, 2), (w, h, depth, colour)
        if kind == b'IDAT':
            idat += body
        pos += 12 + n
    raw, rows, prev, stride = zlib.decompress(idat), [], bytes(640 * 3), 640 * 3
    for y in range(480):
        f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 3] if i >= 3 else 0
            b = prev[i]
            c = prev[i - 3] if i >= 3 else 0
            if f == 1: line[i] = (line[i] + a) & 255
            elif f == 2: line[i] = (line[i] + b) & 255
            elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line
    return rows
def red_in_view(rows):
    return sum(1 for y in range(60, 396) for x in range(640) if rows[y][x * 3:x * 3 + 3] == b'\xff\x00\x00')
hover, plain = pixels(sys.argv[1]), pixels(sys.argv[2])
assert red_in_view(hover) > 20, 'hovered link not red'
assert red_in_view(plain) == 0, 'red without a hovered link'
assert hover[0] != plain[0], 'panel variants look the same'
PY
fi
echo "article tool: layout JSON, fatal path and rendered hover as expected"
