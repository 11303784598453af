#!/bin/bash
# Hostile issues against the reader and the tool: time and peak memory (max RSS, from
# /usr/bin/time) of each, on fixtures made here from a few bytes of script each time.
#   bench/hostile.sh [BUILD]        (BUILD: a build folder, default build/)
# Each run is cut off after HOSTILE_TIMEOUT seconds (default 300) and then shows "killed".
# HOSTILE_PACK names the mivora-tool that packs the fixtures (default BUILD's), so that an older
# build can be measured on the very same archives.
# The reader's runs go through mivora-replay and `render`, which lays a document out and loads
# its pictures exactly as the reader does.
set -u
BUILD=$(cd "${1:-build}" && pwd)
TOOL=$BUILD/mivora-tool
PACK=${HOSTILE_PACK:-$TOOL}
LIMIT=${HOSTILE_TIMEOUT:-300}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cd "$WORK"

# measure WHAT COMMAND...: one row of the table.
measure() {
    local what=$1
    shift
    /usr/bin/time -f '%e %M' -o time.txt timeout "$LIMIT" "$@" >/dev/null 2>err.txt
    local status=$? seconds kb
    read -r seconds kb < <(tail -n 1 time.txt)
    [ "$status" = 124 ] && status=killed
    printf '%-58s %8.2f s %8.1f MB   status %s\n' "$what" "$seconds" "$((kb))e-3" "$status"
}

# ---- Fixtures --------------------------------------------------------------------------------
python3 - <<'PY'
import struct, subprocess, zlib

def png(path, width, height, depth, colour, row):
    """A PNG whose every row is `row` (filter byte included)."""
    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
    ihdr = struct.pack('>IIBBBBB', width, height, depth, colour, 0, 0, 0)
    with open(path, 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', ihdr) +
                chunk(b'IDAT', zlib.compress(row * height, 9)) + chunk(b'IEND', b''))

def empty_scans_jpeg(path, width, height, scans):
    """A progressive JPEG of width x height whose scans carry no data: each still walks the
    whole picture, a few bytes each."""
    subprocess.run(['convert', '-size', '16x16', 'xc:rgb(120,130,140)', '-interlace', 'JPEG', 'base.jpg'],
                   check=True)
    base = open('base.jpg', 'rb').read()
    at, out = 2, bytearray(base[:2])
    while base[at + 1] != 0xDA:
        length = struct.unpack('>H', base[at + 2:at + 4])[0]
        segment = bytearray(base[at:at + 2 + length])
        if segment[1] == 0xC2:
            segment[5:9] = struct.pack('>HH', height, width)
        out += segment
        at += 2 + length
    scan = base[at:at + 2 + struct.unpack('>H', base[at + 2:at + 4])[0]]
    out += scan * scans + b'\xff\xd9'
    open(path, 'wb').write(out)

# 1: 16000 empty scans, about 225 KB: at 8192 x 8192 and at the most pixels a picture may have.
empty_scans_jpeg('scans-8192.jpg', 8192, 8192, 16000)
empty_scans_jpeg('scans-1600.jpg', 1600, 1536, 16000)
# 2: an 8 KB PNG of 8192 x 8192 (1-bit grey, all black), and one of 1600 x 1536 (the most).
png('huge.png', 8192, 8192, 1, 0, bytes(1 + 1024))
png('most.png', 1600, 1536, 8, 0, bytes(1) + bytes([90]) * 1600)
PY

# The sample issue unpacked, as an author's folder.
mkdir sample
"$PACK" list "$BUILD/issue/mivora.rs" | cut -f1 | while read -r name; do
    mkdir -p "sample/$(dirname "$name")"
    "$PACK" extract "$BUILD/issue/mivora.rs" "$name" "sample/$name"
done

# issue NAME PICTURE COUNT: the sample with COUNT copies of PICTURE (distinct names) on one
# page, ARTS/pictures.txt, linked from the help; packed into NAME.rs.
issue() {
    rm -rf "$1" && cp -r sample "$1"
    local ext=${2##*.} i
    for ((i = 1; i <= $3; i++)); do
        cp "$2" "$1/PICS/hostile$i.$ext"
        printf '<#ICON=PICS/hostile%d.%s#>\r\n' "$i" "$ext" >>"$1/ARTS/pictures.txt"
    done
    printf '\r\n<#SELC=ART:ARTS/pictures.txt#>pictures<#ENDS#>\r\n' >>"$1/ARTS/help.txt"
    "$PACK" pack "$1" "$1.rs" --store
}
issue scans-8192 scans-8192.jpg 1
issue scans-1600 scans-1600.jpg 1
issue huge30 huge.png 30
issue most30 most.png 30

# 4: 100000 members beside the sample issue's; and a chain of 20000 articles.
cp -r sample many
mkdir many/DATA/many
(cd many/DATA/many && for ((i = 0; i < 100000; i++)); do printf '%d' "$i" >"m$i.dat"; done)
"$PACK" pack many many.rs --store
mkdir -p chain/ARTS
(
    cd chain/ARTS
    printf '<#SELC=ART:ARTS/d1.txt#>start<#ENDS#>\r\n' >menu.lg2
    printf 'help\r\n' >help.txt
    for ((i = 1; i < 20000; i++)); do printf '<#SELC=ART:ARTS/d%d.txt#>next<#ENDS#>\r\n' $((i + 1)) >d$i.txt; done
    printf '<#SELC=ART:ARTS/menu.lg2#>menu<#ENDS#>\r\n' >d20000.txt
)
"$PACK" pack chain chain.rs --store

# 6: the sample with a 3 GB sparse file beside its members: pack refuses it by its size.
cp -r sample sparse
truncate -s 3G sparse/DATA/huge.bin

# The tunes beside the archives, so that check finds them.
cp "$BUILD"/issue/Msx*.xm .

# 5: a display.conf of 300 MB (sparse).
mkdir -p home/.config/mivora reader
truncate -s 300M home/.config/mivora/display.conf
cp "$BUILD"/issue/mivora.rs "$BUILD"/issue/Msx*.xm reader/

# ---- Runs ------------------------------------------------------------------------------------
echo "== $BUILD"
measure "1 picture: JPEG 8192x8192, 16000 empty scans ($(($(stat -c %s scans-8192.jpg) / 1024)) KB)" \
    "$TOOL" picture scans-8192.rs PICS/hostile1.jpg out.raw
measure "1 picture: JPEG 1600x1536, 16000 empty scans" "$TOOL" picture scans-1600.rs PICS/hostile1.jpg out.raw
measure "1 check: that JPEG on a page" "$TOOL" check scans-1600.rs
measure "1 reader: that JPEG on a page (render)" "$TOOL" render scans-1600.rs ARTS/pictures.txt out.png
measure "2 picture: PNG 8192x8192 ($(($(stat -c %s huge.png) / 1024)) KB)" "$TOOL" picture huge30.rs PICS/hostile1.png out.raw
measure "2 reader: 30 such PNGs on a page (render)" "$TOOL" render huge30.rs ARTS/pictures.txt out.png
measure "2 check: 30 such PNGs on a page" "$TOOL" check huge30.rs
measure "2 reader: 30 PNGs of 1600x1536 on a page (render)" "$TOOL" render most30.rs ARTS/pictures.txt out.png
measure "4 check: the sample and 100000 more members" "$TOOL" check many.rs
measure "4 check: a chain of 20000 articles" "$TOOL" check chain.rs
measure "6 pack: the sample and a 3 GB sparse file" "$TOOL" pack sparse sparse.rs
# The real reader (display.conf is the desktop window's) in a virtual X server: the time until
# its launcher shows, and the peak memory (VmHWM) by then.
cat >launcher.sh <<'X11'
cd reader
HOME=$1 XDG_CONFIG_HOME=$1/.config SDL_AUDIODRIVER=dummy "$2" -win >/dev/null 2>&1 &
pid=$!
start=$(date +%s.%N)
for ((i = 0; i < 10 * $3; i++)); do
    xdotool search --onlyvisible --name '^Mivora#2$' >/dev/null 2>&1 && break
    sleep 0.1
done
end=$(date +%s.%N)
peak=$(awk '/^VmHWM/ { print $2 }' /proc/$pid/status)
kill $pid
printf '%-58s %8.2f s %8.1f MB\n' "5 reader: to the launcher, display.conf of 300 MB" \
    "$(awk "BEGIN { print $end - $start }")" "${peak}e-3"
X11
xvfb-run -a bash launcher.sh "$WORK/home" "$BUILD/mivora" "$LIMIT"
