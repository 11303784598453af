#!/bin/bash
# The real program in a real X server: the launcher appears, its first button brings up the
# magazine window (the one made at start, not a new one) with a picture in it, and X ends the
# run with status 0. The one test that waits on real time: every wait polls with a bound.
set -u
source "$(dirname "$0")/lib.bash"
for tool in xvfb-run xdotool import convert; do
    command -v "$tool" > /dev/null || { echo "FAIL: $tool is missing (scripts/install-deps)"; exit 1; }
done
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cp "$MIVORA_BUILD_DIR"/issue/mivora.rs "$MIVORA_BUILD_DIR"/issue/Msx*.xm "$WORK"/
# Silent player: the run needs no sound device.
cfg_write "$WORK/mivora.cfg" UseMsxPlayer=0

cat > "$WORK/inner.sh" <<'INNER'
set -u
cd "$1"
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
"$2" -win > out.txt 2> err.txt &
pid=$!
fail() { echo "FAIL: $*"; cat out.txt err.txt; kill "$pid" 2> /dev/null; exit 1; }
# poll TRIES COMMAND...: runs the command every 0.2 s until it succeeds
poll() { local n=$1; shift; for ((i = 0; i < n; i++)); do "$@" && return 0; sleep 0.2; done; return 1; }
# Is the window's part of the screen more than black? (The whole screen is grabbed: a grab of
# the GL window by id can stall.)
bright() {
    eval "$(xdotool getwindowgeometry --shell "$1" 2> /dev/null)"
    timeout 5 import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" "$2" 2> /dev/null &&
        [ "$(convert "$2" -format '%[fx:mean>0.05]' info:)" = 1 ]
}

# Windows come and go while xdotool walks the tree: its complaints are noise.
find_window() { xdotool search --onlyvisible --name "$1" 2> /dev/null | head -1 | grep .; }
poll 50 find_window '^Mivora#2$' > /dev/null || fail "no launcher"
launcher=$(find_window '^Mivora#2$')
# The magazine window exists, hidden, before the launcher; it is made once and kept.
main_windows() { xdotool search --name '^Mivora$' 2> /dev/null | sort | tr '\n' ' '; }
hidden=$(main_windows)
[ -n "$hidden" ] || fail "no hidden magazine window behind the launcher"
poll 10 bright "$launcher" launcher.png || fail "launcher not drawn"
# The first button lies 5 to 20 of the dialog's 83 units down, across the width.
eval "$(xdotool getwindowgeometry --shell "$launcher")"
xdotool mousemove --window "$launcher" $((WIDTH / 2)) $((HEIGHT * 12 / 83)) click 1

poll 75 find_window '^Mivora$' > /dev/null || fail "no magazine window"
magazine=$(find_window '^Mivora$')
poll 50 bright "$magazine" magazine.png || fail "magazine window stays black"
cp magazine.png "$3/magazine.png" 2> /dev/null
[ "$(main_windows)" = "$hidden" ] || fail "magazine window made again: $hidden, now $(main_windows)"

xdotool windowfocus "$magazine" 2> /dev/null
# X is tapped, down and up at once: input is polled once a pass, yet the tap must be seen.
# The opening cover may still run, so it is tapped again until the program has gone.
ended() { ! kill -0 "$pid" 2> /dev/null; }
press_x() { ended || { xdotool key --delay 0 x; sleep 0.5; ended; }; }
poll 40 press_x || fail "X did not end the run"
wait "$pid"
status=$?
[ "$status" = 0 ] || fail "exit status $status"
echo "1 passed, 0 failed"
INNER

timeout 90 xvfb-run -a -s "-screen 0 1024x768x24" bash "$WORK/inner.sh" "$WORK" "$MIVORA_BUILD_DIR/mivora" "${SMOKE_KEEP:-$WORK}"
