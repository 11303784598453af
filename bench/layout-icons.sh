#!/bin/bash
# Laying out documents made of picture tags: `mivora-tool layout` on a generated article of N
# <#ICON#> tags, wall time and peak memory from /usr/bin/time. Most tags name one picture, every
# fourth a picture with a hover picture and a command, and the last 500 name pictures of their
# own, so both the placing of icons and the search for a picture already loaded are measured.
# Not a test: the figures depend on the machine.
#   bench/layout-icons.sh [BUILD_DIR] [N ...]     (default N: 25000 50000 100000 200000)
set -eu
HERE=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(cd "${1:-$HERE/build}" && pwd)
shift || true
COUNTS=("$@")
[ ${#COUNTS[@]} -gt 0 ] || COUNTS=(25000 50000 100000 200000)
[ -x /usr/bin/time ] || { echo "/usr/bin/time is missing (scripts/install-deps)"; exit 1; }
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

# A 1 x 1 GIF: header, logical screen with a two-colour table, image, one LZW code block.
gif() {
    printf 'GIF89a\1\0\1\0\200\0\0\377\0\0\0\0\377,\0\0\0\0\1\0\1\0\0\2\2D\1\0;' >"$1"
}

for n in "${COUNTS[@]}"; do
    rm -rf "$WORK/issue"
    mkdir -p "$WORK/issue/ARTS" "$WORK/issue/PICS"
    gif "$WORK/issue/PICS/a.gif"
    gif "$WORK/issue/PICS/b.gif"
    python3 - "$n" "$WORK/issue" <<'PY'
import sys
n, folder = int(sys.argv[1]), sys.argv[2]
own = min(500, n)
with open(f'{folder}/ARTS/icons.txt', 'wb') as out:
    out.write(b'<#TITL=Icons#>')
    for i in range(n - own):
        if i % 4 == 3:
            out.write(b'<#ICON=PICS/a.gif*PICS/b.gif*ART:ARTS/icons.txt#>')
        else:
            out.write(b'<#ICON=PICS/a.gif#>')
        if i % 16 == 15:
            out.write(b'text\r\n')
    for i in range(own):
        out.write(b'<#ICON=PICS/o%d.gif#>' % i)
PY
    for ((i = 0; i < (n < 500 ? n : 500); i++)); do cp "$WORK/issue/PICS/a.gif" "$WORK/issue/PICS/o$i.gif"; done
    "$BUILD/mivora-tool" pack "$WORK/issue" "$WORK/icons.rs" >/dev/null
    /usr/bin/time -f '%e %M' -o "$WORK/time.txt" \
        "$BUILD/mivora-tool" layout "$WORK/icons.rs" ARTS/icons.txt >"$WORK/layout.json"
    read -r seconds kb <"$WORK/time.txt"
    printf '%7d icons (%s KB archive): %6.2f s, peak %6d KB, JSON %s\n' "$n" \
        "$(($(stat -c %s "$WORK/icons.rs") / 1024))" "$seconds" "$kb" \
        "$(md5sum <"$WORK/layout.json" | cut -c1-12)"
done
