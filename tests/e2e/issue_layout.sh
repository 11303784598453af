#!/bin/bash
# Every row of every page of the sample issue fits its column (632 pixels, 312 in two-column
# pages), measured by the magazine's own layout, no underline runs under blank text (an indent
# left in the previous line's underlined style), and every picture stays inside the screen.
# Justified rows are stretched to the column edge by the layout, so their natural width is
# measured on a copy of each page with justification switched off.
set -euo pipefail
build=${MIVORA_BUILD_DIR:?}
tool=$build/mivora-tool
archive=$build/issue/mivora.rs
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if "$tool" layout "$archive" ARTS/menu.lg2 2>&1 | grep -q "not available"; then
    echo "issue layout: mivora-tool layout is not available in this build; nothing checked"
    exit 0
fi

mkdir -p "$work/stage"
"$tool" list "$archive" | cut -f1 > "$work/names"
while read -r name; do
    mkdir -p "$work/stage/$(dirname "$name")"
    "$tool" extract "$archive" "$name" "$work/stage/$name"
done < "$work/names"
# Natural widths: the same pages without justification.
for page in $(grep -E '^ARTS/' "$work/names"); do
    sed -i 's/<#JUST#>/<#JEND#>/g' "$work/stage/$page"
done
"$tool" pack "$work/stage" "$work/plain.rs" --store > /dev/null

status=0
for page in $(grep -E '^ARTS/' "$work/names"); do
    "$tool" layout "$work/plain.rs" "$page" > "$work/layout.json"
    python3 - "$work/layout.json" "$page" <<'PY' || status=1
import json, sys
doc = json.load(open(sys.argv[1]))
page = sys.argv[2]
width = 312 if doc['twoColumns'] else 632
bad = []
for line in doc['lines']:
    if line['text'] is not None and line['right'] > width:
        bad.append(f"{page}: row at y {line['top']} ends at {line['right']} > {width}: {line['text'][:60]!r}")
    font = line['font']
    if line['text'] is not None and font and font['underline'] and not line['text'].strip():
        bad.append(f"{page}: underline under blank text at y {line['top']}, x {line['left']}")
for icon in doc['icons']:
    if icon['x'] + icon['width'] > (width if doc['twoColumns'] else 640):
        bad.append(f"{page}: picture {icon['name']} at x {icon['x']} runs past the column")
if not doc['title']:
    bad.append(f'{page}: no title')
if bad:
    print('\n'.join(bad))
    sys.exit(1)
PY
done
[ $status -eq 0 ] && echo "issue layout: every row fits its column"
exit $status
