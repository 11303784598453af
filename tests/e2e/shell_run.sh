#!/bin/bash
# "Run Mivora" reaches the worker; the window refuses to close until the magazine has ended;
# X ends it with status 0; the same script gives the same frames.
set -u
REPLAY="$MIVORA_BUILD_DIR/mivora-replay"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
failures=0
passed=0

# The packed sample issue, with the silent player so no device is needed.
prepare() {
    mkdir -p "$1"
    cp "$MIVORA_BUILD_DIR"/issue/mivora.rs "$MIVORA_BUILD_DIR"/issue/Msx*.xm "$1"/
    python3 -c "import struct; open('$1/mivora.cfg','wb').write(struct.pack('<15i',1,0,1,0,1,0,1,1,1,203,208,16,217,219,0))"
}

check() {
    local what=$1
    shift
    if "$@"; then passed=$((passed + 1)); else echo "FAIL: $what"; failures=$((failures + 1)); fi
}

# Any pixel of the PNG that is not black?
not_black() {
    python3 - "$1" <<'PY'
import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
assert data[:8] == b"\x89PNG\r\n\x1a\n"
pos, idat, width = 8, b"", 0
while pos < len(data):
    length, kind = struct.unpack(">I4s", data[pos:pos + 8])
    body = data[pos + 8:pos + 8 + length]
    if kind == b"IHDR":
        width, height, depth, colour = struct.unpack(">IIBB", body[:10])
        assert (width, height, depth, colour) == (640, 480, 8, 2)
    if kind == b"IDAT":
        idat += body
    pos += 12 + length
raw = zlib.decompress(idat)
stride = width * 3 + 1
sys.exit(0 if any(any(raw[r * stride + 1:(r + 1) * stride]) for r in range(480)) else 1)
PY
}

SCRIPT=$'dialog 101\nframes 40\nclose\nframes 20\nshot one.png\nms 500\nshot two.png\ntap 88'
for n in 1 2; do
    prepare "$WORK/run$n"
    printf '%s\n' "$SCRIPT" > "$WORK/run$n/script.txt"
    (cd "$WORK/run$n" && timeout 120 "$REPLAY" script.txt > out.txt 2> err.txt)
    status=$?
    check "run $n ends with status 0 (got $status)" test "$status" = 0
    check "run $n: no fatal error" bash -c "! grep -q ERROR '$WORK/run$n/out.txt'"
done
check "the frame after the close request is on screen and not black" not_black "$WORK/run1/one.png"
check "same script, same frames" cmp -s "$WORK/run1/one.png" "$WORK/run2/one.png"
check "same script, same later frames" cmp -s "$WORK/run1/two.png" "$WORK/run2/two.png"

echo "$passed passed, $failures failed"
[ "$failures" = 0 ]
