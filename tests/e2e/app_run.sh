#!/bin/bash
# "Run Mivora" reaches the worker; the window refuses to close until the magazine has ended;
# X ends it with status 0; the same script gives the same frames.
set -u
source "$(dirname "$0")/lib.bash"
REPLAY="$MIVORA_BUILD_DIR/mivora-replay"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

# The packed sample issue, with the silent player so no device is needed.
prepare() {
    mkdir -p "$1"
    cp "$MIVORA_BUILD_DIR"/issue/mivora.rs "$MIVORA_BUILD_DIR"/issue/Msx*.xm "$1"/
    cfg_write "$1/mivora.cfg" UseMsxPlayer=0
}

# A 640 x 480 8-bit RGB PNG with any pixel that is not black?
not_black() {
    [ "$(png_header "$1")" = "640 480 8 2" ] && pixels "$1" 0 0 640 480 | grep -qv '^000000$'
}

SCRIPT=$'dialog 101\nframes 40\nclose\nframes 20\nshot one.png\nms 500\nshot two.png\ntap 88'
for n in 1 2; do
    prepare "$WORK/run$n"
    printf '%s\n' "$SCRIPT" > "$WORK/run$n/script.txt"
    fresh_state
    (cd "$WORK/run$n" && timeout 120 "$REPLAY" script.txt > out.txt 2> err.txt)
    status=$?
    check "run $n ends with status 0 (got $status)" test "$status" = 0
    check "run $n: no fatal error" bash -c "! grep -q ERROR '$WORK/run$n/out.txt'"
done
check "the frame after the close request is on screen and not black" not_black "$WORK/run1/one.png"
check "same script, same frames" cmp -s "$WORK/run1/one.png" "$WORK/run2/one.png"
check "same script, same later frames" cmp -s "$WORK/run1/two.png" "$WORK/run2/two.png"

finish
