#!/bin/bash
# Without a display the program says so and fails, instead of ending quietly with 0 or
# waiting for a click in a window nobody sees: whether SDL picks its driver itself or is
# told one that cannot work.
set -u
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cp "$MIVORA_BUILD_DIR"/issue/mivora.rs "$WORK"/
cd "$WORK"
failures=0
passed=0
for driver in "" x11 wayland; do
    if [ -n "$driver" ]; then chosen=(SDL_VIDEODRIVER="$driver"); else chosen=(-u SDL_VIDEODRIVER); fi
    env -u DISPLAY -u WAYLAND_DISPLAY "${chosen[@]}" timeout 20 "$MIVORA_BUILD_DIR/mivora" -win > out.txt 2> err.txt
    status=$?
    what="driver '${driver:-SDL chooses}'"
    before=$failures
    [ "$status" = 1 ] || { echo "FAIL: $what: status $status, expected 1"; failures=$((failures + 1)); }
    grep -q "ERROR CreateWindow FAILED !" out.txt || { echo "FAIL: $what: no CreateWindow line"; cat out.txt; failures=$((failures + 1)); }
    grep -q "^ERROR: CreateWindow FAILED !" err.txt || { echo "FAIL: $what: no message on stderr"; cat err.txt; failures=$((failures + 1)); }
    # The reason follows the fixed text.
    grep -A1 "CreateWindow FAILED !" out.txt | tail -n +2 | grep -q '[A-Za-z]' || { echo "FAIL: $what: no reason given"; cat out.txt; failures=$((failures + 1)); }
    [ "$failures" = "$before" ] && passed=$((passed + 1))
done
echo "$passed passed, $failures failed"
[ "$failures" = 0 ]
