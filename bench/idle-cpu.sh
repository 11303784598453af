#!/bin/bash
# The real program idle on the menu in a real window under Xvfb (its software renderer):
# share of one core over a stretch of wall time, wake-ups a second (voluntary context
# switches of all its threads) and peak memory, windowed and full screen, with WaitVsync 0 and 1, and windowed
# with a game controller plugged in (SDL's virtual one, tests/pad/virtual_pad.cpp), which
# should cost no more than 5 wake-ups a second. Not a test: the figures depend on the machine.
#   bench/idle-cpu.sh [BUILD_DIR] [SECONDS]
set -u
HERE=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(cd "${1:-$HERE/build}" && pwd)
SECONDS_MEASURED=${2:-10}
source "$HERE/tests/e2e/lib.bash"
for tool in xvfb-run xdotool; do
    command -v "$tool" > /dev/null || { echo "$tool is missing (scripts/install-deps)"; exit 1; }
done
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cp "$BUILD"/issue/mivora.rs "$BUILD"/issue/Msx*.xm "$WORK"/

cat > "$WORK/inner.sh" <<'INNER'
set -u
cd "$1"
mode=$3 seconds=$4 pad=$6
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy HOME="$1" XDG_CONFIG_HOME="$1/config"
[ "$pad" = pad ] && export LD_PRELOAD="$7"
args=()
[ "$mode" = window ] && args=(-win)
"$2" "${args[@]}" > out.txt 2> err.txt &
pid=$!
poll() { local n=$1; shift; for ((i = 0; i < n; i++)); do "$@" && return 0; sleep 0.2; done; return 1; }
find_window() { xdotool search --onlyvisible --name "$1" 2> /dev/null | head -1 | grep .; }
poll 50 find_window '^Mivora#2$' > /dev/null || { echo "no launcher"; kill $pid; exit 1; }
launcher=$(find_window '^Mivora#2$')
eval "$(xdotool getwindowgeometry --shell "$launcher")"
# The launcher's first button, again while the launcher is not ready for it.
run() {
    xdotool mousemove --window "$launcher" $((WIDTH / 2)) $((HEIGHT * 12 / 83)) click 1 2> /dev/null
    sleep 0.5
    find_window '^Mivora$' > /dev/null
}
poll 30 run || { echo "no magazine window"; cat out.txt err.txt; kill $pid; exit 1; }
# The opening cover plays for a few seconds; the menu is idle after it.
sleep 8
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
switches() { cat /proc/$pid/task/*/status 2> /dev/null | awk '/^voluntary_ctxt_switches/ {n += $2} END {print n}'; }
t0=$(ticks) w0=$(switches) s0=$(date +%s.%N)
sleep "$seconds"
t1=$(ticks) w1=$(switches) s1=$(date +%s.%N)
hz=$(getconf CLK_TCK)
cpu=$(echo "($t1 - $t0) / $hz / ($s1 - $s0) * 100" | bc -l)
peak=$(awk '/VmHWM/ {print $2}' "/proc/$pid/status")
wakes=$(echo "($w1 - $w0) / ($s1 - $s0)" | bc -l)
label=$mode
[ "$pad" = pad ] && label="$mode+pad"
printf '%-11s WaitVsync %s  %5.1f %% of a core  %6.1f wake-ups/s  peak RSS %d MB\n' "$label" "$5" "$cpu" "$wakes" $((peak / 1024))
kill "$pid" 2> /dev/null
wait "$pid" 2> /dev/null
INNER

PAD_LIB=$BUILD/tests/libmivora-virtual-pad.so
measure() {
    cfg_write "$WORK/mivora.cfg" UseMsxPlayer=0 "WaitVsync=$2"
    timeout 120 xvfb-run -a -s "-screen 0 1920x1080x24" \
        bash "$WORK/inner.sh" "$WORK" "$BUILD/mivora" "$1" "$SECONDS_MEASURED" "$2" "$3" "$PAD_LIB"
}
for mode in window full; do
    for vsync in 0 1; do measure $mode $vsync none; done
done
if [ -f "$PAD_LIB" ]; then
    for vsync in 0 1; do measure window $vsync pad; done
else
    echo "no $PAD_LIB: the runs with a game controller need a build with the tests"
fi
