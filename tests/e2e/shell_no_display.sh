#!/bin/bash
# Without a display the program says so and fails, instead of ending quietly with 0.
set -u
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cp "$MIVORA_BUILD_DIR"/issue/mivora.rs "$WORK"/
cd "$WORK"
env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 timeout 30 "$MIVORA_BUILD_DIR/mivora" -win > out.txt 2> err.txt
status=$?
failures=0
[ "$status" = 1 ] || { echo "FAIL: status $status, expected 1"; failures=$((failures + 1)); }
grep -q "ERROR CreateWindow FAILED !" out.txt || { echo "FAIL: no CreateWindow line"; cat out.txt; failures=$((failures + 1)); }
grep -q "^ERROR: CreateWindow FAILED !" err.txt || { echo "FAIL: no message on stderr"; cat err.txt; failures=$((failures + 1)); }
echo "$((3 - failures)) passed, $failures failed"
[ "$failures" = 0 ]
