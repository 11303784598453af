#!/bin/bash
# The real program in a real X server: the launcher appears, its first button brings up the
# magazine window (the one made at start, not a new one) with a picture in it, and X ends the
# run with status 0. Then the window at every size: links clicked where they are drawn after
# resizes, Alt+Enter both ways and Alt+S, and the scaling kept for the next run. The one test
# that waits on real time: every wait polls with a bound.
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

# What both X sessions below share; $pid is the program under test.
cat > "$WORK/x11.bash" <<'X11'
fail() { echo "FAIL: $*"; cat out.txt err.txt; kill "$pid" 2> /dev/null; exit 1; }
# poll TRIES COMMAND...: runs the command every 0.2 s until it succeeds
poll() { local n=$1; shift; for ((i = 0; i < n; i++)); do "$@" && return 0; sleep 0.2; done; return 1; }
# Windows come and go while xdotool walks the tree: its complaints are noise.
find_window() { xdotool search --onlyvisible --name "$1" 2> /dev/null | head -1 | grep .; }
# Is the window's part of the screen more than black? (The whole screen is grabbed: a grab of
# the GL window by id can stall.)
bright() {
    eval "$(xdotool getwindowgeometry --shell "$1" 2> /dev/null)"
    timeout 5 import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" "$2" 2> /dev/null &&
        [ "$(convert "$2" -format '%[fx:mean>0.05]' info:)" = 1 ]
}
# run_magazine PROGRAM: PROGRAM -win ($pid), its launcher's first button, then the magazine
# window ($magazine).
run_magazine() {
    "$1" -win > out.txt 2> err.txt &
    pid=$!
    poll 50 find_window '^Mivora#2$' > /dev/null || fail "no launcher"
    local launcher
    launcher=$(find_window '^Mivora#2$')
    poll 25 bright "$launcher" launcher.png || fail "launcher not drawn"
    eval "$(xdotool getwindowgeometry --shell "$launcher")"
    xdotool mousemove --window "$launcher" $((WIDTH / 2)) $((HEIGHT * 12 / 83)) click 1
    poll 75 find_window '^Mivora$' > /dev/null || fail "no magazine window"
    magazine=$(find_window '^Mivora$')
}
X11
export X11_LIB="$WORK/x11.bash"

cat > "$WORK/inner.sh" <<'INNER'
set -u
cd "$1"
source "$X11_LIB"
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
"$2" -win > out.txt 2> err.txt &
pid=$!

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
INNER

timeout 90 xvfb-run -a -s "-screen 0 1024x768x24" bash "$WORK/inner.sh" "$WORK" "$MIVORA_BUILD_DIR/mivora" "${SMOKE_KEEP:-$WORK}" ||
    exit 1

# stage_panels DIR: the sample issue's panels, maps, font and covers in DIR/stage.
stage_panels() {
    local m
    mkdir -p "$1/stage/ARTS"
    for m in $("$MIVORA_BUILD_DIR/mivora-tool" list "$WORK/mivora.rs" | cut -f1 | grep -E '^(DATA|data)/'); do
        mkdir -p "$1/stage/$(dirname "$m")"
        "$MIVORA_BUILD_DIR/mivora-tool" extract "$WORK/mivora.rs" "$m" "$1/stage/$m"
    done
}

# A page scrolled past the last row of its line table presents nothing: the keys tapped there
# still act. Row height 0 merges ten lines into one row, so two Down presses reach a row
# without a line; P there shows once Up has brought the page back, and X leaves from it.
BLANK="$WORK/blank"
stage_panels "$BLANK"
{
    printf '<#FTSZ=8, 400#>x\r\n<#FTSZ=8, 0#>'
    for ((i = 0; i < 10; i++)); do printf 'line %d\r\n' "$i"; done
} > "$BLANK/stage/ARTS/menu.lg2"
"$MIVORA_BUILD_DIR/mivora-tool" pack "$BLANK/stage" "$BLANK/mivora.rs" > /dev/null
cp "$WORK"/Msx*.xm "$BLANK"/
cfg_write "$BLANK/mivora.cfg" "${QUIET_CFG[@]}"

cat > "$BLANK/inner.sh" <<'INNER'
set -u
cd "$1"
source "$X11_LIB"
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy HOME="$1" XDG_CONFIG_HOME="$1/config"
run_magazine "$2"
grab() {
    eval "$(xdotool getwindowgeometry --shell "$magazine" 2> /dev/null)"
    timeout 5 import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" "$1" 2> /dev/null
}
same() { [ "$(compare -metric AE "$1" "$2" null: 2>&1 | cut -d' ' -f1)" = 0 ]; }
keys() { xdotool windowfocus "$magazine" 2> /dev/null; xdotool key --delay 100 "$@"; }
# Escape skips the covers and does nothing on the contents page: the page stays still.
menu_up() { keys Escape; sleep 0.3; grab m1.png && sleep 0.5 && grab m2.png && same m1.png m2.png && bright "$magazine" m3.png; }
poll 50 menu_up || fail "the contents page does not come up"
# Past its last row the screen stays still. What it shows depends on how far the scroll got
# before the second Down; which frames are presented is held by the replay's test.
keys Down Down p
sleep 1
grab blank.png && sleep 0.5 && grab blank2.png
same blank.png blank2.png || fail "the page past its last row does not stay still"
keys Up
changed() { grab back.png && ! same back.png m2.png; }
poll 25 changed || fail "Up did not bring the page back with the other panel"
keys Down Down
sleep 0.5
ended() { ! kill -0 "$pid" 2> /dev/null; }
press_x() { ended || { keys x; sleep 0.5; ended; }; }
poll 20 press_x || fail "X did not end the run from the page past its last row"
wait "$pid"
status=$?
[ "$status" = 0 ] || fail "exit status $status"
INNER

timeout 90 xvfb-run -a -s "-screen 0 1024x768x24" bash "$BLANK/inner.sh" "$BLANK" "$MIVORA_BUILD_DIR/mivora" || exit 1

# The window at any size: a menu of small links, each opening its own name; a stand-in for
# xdg-open writes what it was given. A click must open the link drawn under it after every
# resize, Alt+Enter either way and Alt+S, and the scaling chosen is kept for the next run.
SIZES="$WORK/sizes"
mkdir -p "$SIZES/bin" "$SIZES/home"
stage_panels "$SIZES"
# Twelve links of four 8-pixel cells on the first row (y 60..76): link i spans x 40i..40i+31.
{
    printf '<#TITL=Sizes#>'
    for i in $(seq 0 11); do printf '<#SELC=URL:u%d#>%s<#ENDS#> ' "$i" "$(printf '%04d' "$i")"; done
    printf '\r\n'
} > "$SIZES/stage/ARTS/menu.lg2"
"$MIVORA_BUILD_DIR/mivora-tool" pack "$SIZES/stage" "$SIZES/mivora.rs" > /dev/null
cp "$WORK"/Msx*.xm "$SIZES"/
cfg_write "$SIZES/mivora.cfg" "${QUIET_CFG[@]}"
printf '#!/bin/sh\necho "$1" >> "%s/opened.txt"\n' "$SIZES" > "$SIZES/bin/xdg-open"
chmod +x "$SIZES/bin/xdg-open"

cat > "$SIZES/inner.sh" <<'INNER'
set -u
cd "$1"
source "$X11_LIB"
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy PATH="$1/bin:$PATH" HOME="$1/home" XDG_CONFIG_HOME="$1/home/.config"
pid=
geometry() { eval "$(xdotool getwindowgeometry --shell "$magazine" 2> /dev/null)"; }
has_size() { geometry && [ "$WIDTH $HEIGHT" = "$1 $2" ]; }

start() { run_magazine "$2"; }

# Where frame point (x, y) is drawn in the window: the picture's scale and its bars.
# SCALING sharp: the largest whole multiple (at least 1); smooth: the largest 4:3 fit.
to_window() {
    geometry
    awk -v w="$WIDTH" -v h="$HEIGHT" -v x="$1" -v y="$2" -v sharp="$SCALING" 'BEGIN {
        s = w / 640 < h / 480 ? w / 640 : h / 480
        if (sharp == "sharp") { s = int(s); if (s < 1) s = 1 }
        pw = int(640 * s); ph = int(480 * s)
        printf "%d %d\n", int((w - pw) / 2) + (x + 0.5) * s, int((h - ph) / 2) + (y + 0.5) * s }'
}

# click_link I WHAT: link I clicked where it is drawn until its name is opened (clicks may come
# before the covers are over or the program has seen a new size).
click_link() {
    rm -f opened.txt
    local at want="u$1"
    at=$(to_window $((40 * $1 + 16)) 68)
    opened() {
        xdotool mousemove --window "$magazine" $at click 1
        sleep 0.2
        grep -qx "$want" opened.txt 2> /dev/null
    }
    poll 75 opened || fail "$2: a click at $at opened $(sort -u opened.txt 2> /dev/null | tr '\n' ' ')instead of $want"
}

alt() {
    xdotool windowfocus "$magazine" 2> /dev/null
    xdotool key --delay 0 "alt+$1"
}

resize() {
    xdotool windowsize "$magazine" "$1" "$2"
    poll 75 has_size "$1" "$2" || fail "window not resized to $1 x $2"
}

quit() {
    xdotool windowfocus "$magazine" 2> /dev/null
    ended() { ! kill -0 "$pid" 2> /dev/null; }
    press_x() { ended || { xdotool key --delay 0 x; sleep 0.5; ended; }; }
    poll 40 press_x || fail "X did not end the run"
    wait "$pid" || fail "exit status $?"
}

SCALING=sharp
cfg_before=$(od -An -tx1 mivora.cfg)
start "$@"
# -win: the largest whole multiple within the desktop's nine tenths (2048 x 1536: 2x).
poll 75 has_size 1280 960 || fail "window of $WIDTH x $HEIGHT, not 1280 x 960"
click_link 1 "2x"
resize 640 480
click_link 2 "1x"
resize 960 720
click_link 3 "1.5x sharp"
alt Return
poll 75 has_size 2048 1536 || fail "Alt+Enter: no full screen ($WIDTH x $HEIGHT)"
click_link 4 "full screen 3x"
alt Return
poll 75 has_size 960 720 || fail "Alt+Enter again: window of $WIDTH x $HEIGHT, not 960 x 720"
click_link 5 "back to the window"
resize 1920 1440
click_link 6 "3x"
resize 960 720
alt s
SCALING=smooth
poll 75 grep -qx 'scaling=smooth' home/.config/mivora/display.conf || fail "Alt+S not remembered"
click_link 7 "1.5x smooth"
quit
[ "$(od -An -tx1 mivora.cfg)" = "$cfg_before" ] || fail "mivora.cfg changed"

# The next run scales smoothly from the start: at 1.5x a sharp picture would put link 4
# where link 5 is clicked.
start "$@"
resize 960 720
click_link 5 "smooth in the next run"
alt s
poll 75 grep -qx 'scaling=sharp' home/.config/mivora/display.conf || fail "Alt+S back not remembered"
SCALING=sharp
click_link 8 "sharp again"
quit
echo "1 passed, 0 failed"
INNER

timeout 240 xvfb-run -a -s "-screen 0 2048x1536x24" bash "$SIZES/inner.sh" "$SIZES" "$MIVORA_BUILD_DIR/mivora"
