# The mouse wheel: a notch is one Up or Down, Shift+wheel a Page Up or Page Down, with the
# keys' rules at the ends, over the page and over the panel, every notch of one event counted.
source "$MIVORA_SOURCE_DIR/tests/e2e/flow_lib.bash"

stage_panels
write_cfg

shot_of top '' 0 100
shot_of row-3 '' 3 100
shot_of row-20 '' 20 100
shot_of row-40 '' 40 100
shot_of row-80 '' 80 99

# name | rows of the document | the shot it must equal | steps, each followed by two frames
while IFS='|' read -r -u 3 name last expected steps; do
    script=()
    for step in $steps; do script+=("${step//_/ }" 'frames 2'); done
    shot_of "$name" '' 0 "$last" "${script[@]}"
    same_shot "$name.png" "$expected.png" "$name: $steps"
done 3<<'CASES'
three-notches|100|row-3|wheel_-3
notch-by-notch|100|row-3|wheel_-1 wheel_-1 wheel_-1
down-and-up|100|row-3|wheel_-4 wheel_1
up-at-top|100|top|wheel_5
shift-page|100|row-20|wheel_-1_shift
shift-pages|100|row-40|wheel_-2_shift
shift-back|100|row-20|wheel_-2_shift wheel_1_shift
past-the-end|99|row-80|tap_35 wheel_-5 wheel_-1_shift
CASES

# Over the panel the wheel scrolls the page just the same.
rows_from 3 100 '<#TITL=Rows#>' stage/ARTS/menu.lg2
pack
run panel-ref 'move 300 440' 'frames 2'
rows_from 0 100 '<#TITL=Rows#>' stage/ARTS/menu.lg2
pack
run panel 'move 300 440' 'frames 2' 'wheel -3' 'frames 4'
same_shot panel.png panel-ref.png "wheel over the panel"

# A document without row scrolling turns a page per notch, as Down does there.
shot_of nlsc-20 '<#NLSC#>' 20 100
shot_of nlsc-wheel '<#NLSC#>' 0 100 'wheel -1' 'frames 2'
same_shot nlsc-wheel.png nlsc-20.png "a notch pages where Down pages"

# With a scrolling effect the notch and the key give the same run, frame for frame.
shot_of soft-key '' 0 100 'tap 113' 'frames 2' 'tap 40' 'frames 2' 'shot soft-key-mid.png' 'frames 40'
shot_of soft-wheel '' 0 100 'tap 113' 'frames 2' 'wheel -1' 'frames 2' 'shot soft-wheel-mid.png' 'frames 40'
same_shot soft-wheel-mid.png soft-key-mid.png "the notch scrolls with the effect"
same_shot soft-wheel.png soft-key.png "the notch ends where the key does"

# A bad count is a script error.
printf 'wheel 0\n' >bad.txt
replay bad.txt
expect_status 2
grep -q '^replay: script line 1: expected: wheel N' err.txt || fail "wheel 0 accepted: $(cat err.txt)"
echo "wheel: ok"
