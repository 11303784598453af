#!/bin/bash
# A game controller with the real program in a real X server (SDL's virtual one, loaded with
# LD_PRELOAD from tests/pad/virtual_pad.cpp): its A presses the launcher's first button, its
# Start opens the help in the reader, and the reading place the run leaves is the help's.
# Controllers are read by the launcher's own loop and by the reader's worker, not by SDL's
# wait: this is where a controller that is never read would show.
set -u
source "$(dirname "$0")/lib.bash"
for tool in xvfb-run xdotool; do
    command -v "$tool" > /dev/null || { echo "FAIL: $tool is missing (scripts/install-deps)"; exit 1; }
done
PAD_LIB=$MIVORA_BUILD_DIR/tests/libmivora-virtual-pad.so
[ -f "$PAD_LIB" ] || { echo "FAIL: no $PAD_LIB"; exit 1; }
PRELOAD=$(preload "$MIVORA_BUILD_DIR/mivora" "$PAD_LIB")
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cp "$MIVORA_BUILD_DIR"/issue/mivora.rs "$MIVORA_BUILD_DIR"/issue/Msx*.xm "$WORK"/
cfg_write "$WORK/mivora.cfg" "${QUIET_CFG[@]}"

cat > "$WORK/inner.sh" <<'INNER'
set -u
cd "$1"
fail() { echo "FAIL: $*"; cat out.txt err.txt; kill "$pid" 2> /dev/null; exit 1; }
poll() { local n=$1; shift; for ((i = 0; i < n; i++)); do "$@" && return 0; sleep 0.2; done; return 1; }
find_window() { xdotool search --onlyvisible --name "$1" 2> /dev/null | head -1 | grep .; }
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy HOME="$1" XDG_CONFIG_HOME="$1/config" \
    XDG_STATE_HOME="$1/state"
mkfifo pad
xdotool mousemove 0 0
LD_PRELOAD="$3" MIVORA_PAD_INPUT=pad "$2" -win > out.txt 2> err.txt &
pid=$!
exec 3> pad
poll 50 find_window '^Mivora#2$' > /dev/null || fail "no launcher"
# SDL passes a controller's events only to a program that has the keyboard focus.
sleep 1
xdotool windowfocus "$(find_window '^Mivora#2$')" 2> /dev/null
# The d-pad puts the focus on the first button, A presses it.
printf 'dpdown\na\n' >&3
poll 50 find_window '^Mivora$' > /dev/null || fail "the controller's A did not run the magazine"
magazine=$(find_window '^Mivora$')
# Start skips the cover, then opens the help: the reading place is written as it opens.
xdotool windowfocus "$magazine" 2> /dev/null
on_help() { printf 'start\n' >&3; sleep 0.5; grep -qs 'help.txt' state/mivora/*.place; }
poll 40 on_help || fail "Start did not open the help: $(cat state/mivora/*.place 2> /dev/null)"
ended() { ! kill -0 "$pid" 2> /dev/null; }
press_x() { ended || { xdotool key --delay 0 x; sleep 0.5; ended; }; }
poll 40 press_x || fail "X did not end the run"
wait "$pid" || fail "exit status $?"
grep -qs 'help.txt' state/mivora/*.place || fail "Start did not open the help: $(cat state/mivora/*.place 2> /dev/null)"
INNER

timeout 90 xvfb-run -a -s "-screen 0 1024x768x24" bash "$WORK/inner.sh" "$WORK" "$MIVORA_BUILD_DIR/mivora" "$PRELOAD" ||
    exit 1
echo "1 passed, 0 failed"
