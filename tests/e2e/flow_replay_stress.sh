# One replay script of clicks, taps, presses and releases together, held keys, the wheel and
# links, run again and again: pinned to one core beside a busy loop there, and free beside
# busy loops on every core. Every run must give the same frames and the same output, however
# the threads are scheduled. MIVORA_STRESS_RUNS sets the number of runs of each kind and
# MIVORA_STRESS_BUSY the busy loops beside the free ones (bench/replay-stress.sh runs many).
source "$MIVORA_SOURCE_DIR/tests/e2e/flow_lib.bash"
RUNS=${MIVORA_STRESS_RUNS:-2}
BUSY=${MIVORA_STRESS_BUSY:-2}

stage_panels
stage_links_menu
pack
write_cfg

# A shot after every step, numbered.
steps=(
    'tap 34' 'tap 34' "click $(hotspot DATA/smap2.gif 1)" "click $(hotspot DATA/smap2.gif 3)"
    'click 600 200' 'click 5 200' 'key 40|frames 5|keyup' 'key 34|ms 600|keyup' 'wheel -3'
    'wheel 2' 'wheel -1 shift' 'key 40|keyup' 'tap 36' "move $HELP_LINK|down left|up left"
    'move 300 200|down right|up right' "move $V0_LINK|frames 1|click $V0_LINK" 'tap 80'
    "move $HELP_LINK|frames 1|tap 13" 'tap 27' 'tap 9' 'tap 9' 'tap 35' 'wheel 5' 'tap 33'
)
{
    echo "$START"
    for ((i = 0; i < ${#steps[@]}; i++)); do
        tr '|' '\n' <<<"${steps[i]}"
        printf 'frames 2\nshot shot-%02d.png\n' "$i"
    done
    echo 'key 88'
} >stress.txt

# The fingerprint of one run: its status, its output and every shot.
run_once() {
    rm -f shot-*.png
    "$@" "$REPLAY" stress.txt >out.txt 2>err.txt
    echo "status $?"
    cat out.txt err.txt
    md5sum shot-*.png
}

fresh_state
run_once env >first.txt
[ "$(grep -c '\.png$' first.txt)" = "${#steps[@]}" ] || fail "not every shot taken: $(cat first.txt)"
grep -qx 'status 0' first.txt || fail "$(cat first.txt)"
# Each step moves the page: a run that lost or doubled an input shows it in its shot.
[ "$(md5sum shot-*.png | cut -d' ' -f1 | sort -u | wc -l)" -ge 12 ] || fail "the steps change too little"

busy() { (trap 'exit 0' TERM; while :; do :; done) & }
compare_run() {
    fresh_state
    run_once "$@" >again.txt
    diff first.txt again.txt >diff.txt || fail "run $1 $2 differs from the first: $(cat diff.txt)"
}
for ((r = 0; r < RUNS; r++)); do
    busy
    pid=$!
    taskset -p -c 0 "$pid" >/dev/null
    compare_run taskset -c 0
    kill "$pid"
    pids=()
    for ((c = 0; c < BUSY; c++)); do busy; pids+=($!); done
    compare_run nice -n 0
    kill "${pids[@]}"
done
echo "replay stress: $((2 * RUNS + 1)) runs alike"
