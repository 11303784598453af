# A page scrolled past the last row of its line table presents nothing, yet input still comes
# and goes: Up brings the page back, P and X act, and a script that waits for a frame that
# never comes ends "still running" instead of hanging.
source "$MIVORA_SOURCE_DIR/tests/e2e/flow_lib.bash"

stage_panels
# Row height 0 merges the ten lines into one row: two rows in the table, twelve counted, so
# two Down presses are legal and leave TopRow on a row without a line.
{
    printf '<#FTSZ=8, 400#>x\r\n<#FTSZ=8, 0#>'
    for ((i = 0; i < 10; i++)); do printf 'line %d\r\n' "$i"; done
} >stage/ARTS/menu.lg2
pack
write_cfg

# Keys held for program time, not frames: the blank page presents none.
press() { printf '%s\n' "key $1" 'ms 20' 'keyup' 'ms 20'; }
DOWN2=("$(press 40)" "$(press 40)")

# blank_run NAME LINES...: as run, but the shot and X come after program time.
blank_run() {
    local name=$1
    shift
    printf '%s\n' "$START" 'frames 2' "$@" 'ms 300' "shot $name.png" 'key 88' >"$name.txt"
    replay "$name.txt"
    expect_status 0
}

# Switching the panel while nothing is presented shows only once the page is back; X leaves
# from the blank page.
run before
blank_run blank "${DOWN2[@]}" "$(press 80)"
same_shot blank.png before.png "a page past its last row presents nothing"
blank_run back "${DOWN2[@]}" "$(press 80)" "$(press 38)"
run other-panel 'tap 80'
same_shot back.png other-panel.png "Up brings the page back, with the panel P chose meanwhile"

# A frame that never comes: the guard of 600 s of program time ends the run.
printf '%s\n' "$START" "${DOWN2[@]}" 'frames 1' 'shot never.png' >never.txt
replay never.txt
expect_status 3
grep -qx 'replay: still running' err.txt || fail "no still running: $(cat err.txt)"
[ ! -e never.png ] || fail "a frame came from the blank page"
echo "blank page: ok"
