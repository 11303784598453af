#!/bin/bash
# The packed sample issue holds everything the magazine asks for, in the shapes it needs:
# every member name, pictures that decode, maps with only their button values, highlight
# files with one pixel per map pixel of their button, and every link and picture named by
# the articles.
set -euo pipefail
build=${MIVORA_BUILD_DIR:?}
tool=$build/mivora-tool
archive=$build/issue/mivora.rs
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

[ -f "$archive" ] || { echo "no archive at $archive"; exit 1; }
"$tool" list "$archive" | cut -f1 > "$work/names"

required="DATA/begcvr.png DATA/endcvr.jpg DATA/panel0.png DATA/panel1.png DATA/pmap.gif
DATA/smap.gif DATA/smap2.gif DATA/font1.fnt data/butt_1.dat data/butt_2.dat data/butt_3.dat
data/butt_4.dat data/butt_5.dat data/butt_6.dat data/tt_5.dat data/tt_6.dat data/tt_7.dat
ARTS/menu.lg2 ARTS/help.txt"
for name in $required; do
    grep -qxF "$name" "$work/names" || { echo "missing member $name"; exit 1; }
done

# Maps and highlight files, read back through the magazine's own loaders.
"$tool" indices "$archive" DATA/smap.gif "$work/smap"
"$tool" indices "$archive" DATA/smap2.gif "$work/smap2"
"$tool" indices "$archive" DATA/pmap.gif "$work/pmap"
for v in 1 2 3 4 5 6; do "$tool" extract "$archive" "data/butt_$v.dat" "$work/butt_$v.dat"; done
for v in 5 6 7; do "$tool" extract "$archive" "data/tt_$v.dat" "$work/tt_$v.dat"; done
"$tool" extract "$archive" DATA/font1.fnt "$work/font1.fnt"

# Every picture member decodes; screens are 640 x 480.
grep -iE '\.(png|jpg|gif)$' "$work/names" | while read -r name; do
    "$tool" picture "$archive" "$name" "$work/pic.raw" > "$work/out" || { echo "picture $name: $(cat "$work/out")"; exit 1; }
    size=$(od -An -t d4 -N 8 "$work/pic.raw" | tr -s ' ')
    case $name in
        DATA/*) [ "$size" = " 640 480" ] || { echo "$name is$size, not 640 480"; exit 1; } ;;
    esac
done

# Articles: every ART: target and every ICON picture is a member.
for name in $(grep -E '^ARTS/' "$work/names"); do
    "$tool" extract "$archive" "$name" "$work/article"
    python3 - "$work/article" "$work/names" "$name" <<'PY'
import re, sys
text = open(sys.argv[1], 'rb').read().decode('latin-1')
names = {n.strip().upper().replace('\\', '/') for n in open(sys.argv[2])}
bad = []
def need(kind, name):
    if name.upper().replace('\\', '/') not in names:
        bad.append(f'{sys.argv[3]}: {kind} {name!r} is not in the archive')
for param in re.findall(r'<#ICON.(.*?)#>', text, re.S):
    parts = param.split('*')
    need('picture', parts[0])
    if len(parts) > 1:
        need('hover picture', parts[1])
        if len(parts) < 3 or not parts[2]:
            bad.append(f'{sys.argv[3]}: hover picture {parts[0]!r} has no command')
commands = re.findall(r'<#SELC.(.*?)#>', text, re.S)
commands += [p.split('*', 2)[2] for p in re.findall(r'<#ICON.(.*?)#>', text, re.S) if p.count('*') >= 2]
for command in commands:
    if command[:4].upper() == 'ART:':
        need('article', command[4:])
if bad:
    print('\n'.join(bad))
    sys.exit(1)
PY
done

# Together the pages use every tag, every style word, the three named faces and every link
# command, so that the issue shows all the markup can do.
mkdir -p "$work/arts"
for name in $(grep -E '^ARTS/' "$work/names"); do "$tool" extract "$archive" "$name" "$work/arts/${name#ARTS/}"; done
python3 - "$work/arts" <<'PY'
import os, re, sys
text = ''.join(open(os.path.join(sys.argv[1], f), 'rb').read().decode('latin-1') for f in os.listdir(sys.argv[1]))
tags = set(re.findall(r'<#(TITL|TWOC|HALF|NLSC|JUST|JEND|SELC|ENDS|COLR|FTNM|FTSZ|FTPE|ICON)', text))
styles = set(re.findall(r'<#FTPE.(NORM|BOLD|ITAL|UNDE|UNBO|ITBO|IUBO|BITS)', text))
faces = set(re.findall(r'<#FTNM.(Arial|Times New Roman|Courier New)#>', text))
commands = re.findall(r'<#SELC.(.*?)#>', text) + [p.split('*', 2)[2] for p in re.findall(r'<#ICON.(.*?)#>', text) if p.count('*') >= 2]
keywords = ['ART:', 'URL:', 'mailto:', 'PMSX:', 'SILENT', 'CD_TRAY', 'CD_FRWD', 'CD_BCKW', 'CD_STOP', 'PANEL_V0', 'PANEL_V1']
used = {k for k in keywords for c in commands if c.lower().startswith(k.lower())}
hover = any(p.count('*') >= 2 for p in re.findall(r'<#ICON.(.*?)#>', text))
plain = any('*' not in p for p in re.findall(r'<#ICON.(.*?)#>', text))
missing = [f'tag {t}' for t in ['TITL', 'TWOC', 'HALF', 'NLSC', 'JUST', 'JEND', 'SELC', 'ENDS', 'COLR', 'FTNM', 'FTSZ', 'FTPE', 'ICON'] if t not in tags]
missing += [f'style {w}' for w in ['NORM', 'BOLD', 'ITAL', 'UNDE', 'UNBO', 'ITBO', 'IUBO', 'BITS'] if w not in styles]
missing += [f'face {f}' for f in ['Arial', 'Times New Roman', 'Courier New'] if f not in faces]
missing += [f'command {k}' for k in keywords if k not in used]
missing += [] if hover else ['a hover picture']
missing += [] if plain else ['a plain picture']
if missing:
    print('the pages never use: ' + ', '.join(missing))
    sys.exit(1)
PY

python3 - "$work" <<'PY'
import struct, sys
work = sys.argv[1]
def indices(name):
    data = open(f'{work}/{name}', 'rb').read()
    w, h = struct.unpack('<ii', data[:8])
    assert (w, h) == (640, 480), f'{name}: {w} x {h}'
    return data[8 + 768:]
errors = []
for map_name, values, prefix in (('smap', {1, 2, 3, 4, 5, 6}, 'butt'), ('smap2', {1, 2, 3, 4, 5, 6, 7}, 'tt')):
    m = indices(map_name)
    present = set(m)
    if present != values | {0}:
        errors.append(f'{map_name}: values {sorted(present)}, expected {sorted(values | {0})}')
    lit = range(1, 7) if prefix == 'butt' else range(5, 8)
    for v in lit:
        count = m[640 * 395:].count(v)
        size = len(open(f'{work}/{prefix}_{v}.dat', 'rb').read())
        if count == 0 or size != 2 * count:
            errors.append(f'{prefix}_{v}.dat: {size} bytes for {count} map pixels in rows 395-479')
        highlight = open(f'{work}/{prefix}_{v}.dat', 'rb').read()
        if any(highlight[i + 1] & 0x80 for i in range(0, len(highlight), 2)):
            errors.append(f'{prefix}_{v}.dat: bit 15 set in a 5-5-5 pixel')
p = indices('pmap')
if max(p) > 15 or len(set(p)) < 16:
    errors.append(f'pmap: values {sorted(set(p))}, expected all of 0-15')
if len(open(f'{work}/font1.fnt', 'rb').read()) != 4096:
    errors.append('font1.fnt is not 4096 bytes')
if errors:
    print('\n'.join(errors))
    sys.exit(1)
print('issue archive: all members present and consistent')
PY
