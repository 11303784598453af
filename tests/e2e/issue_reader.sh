# The reader's own tools on the sample issue: the covers skipped, links from the keyboard and a
# game controller, the find line, the document's text on the clipboard, and the place kept
# for the next run.
source "$MIVORA_SOURCE_DIR/tests/e2e/flow_lib.bash"

cp "$ISSUE" "$MIVORA_BUILD_DIR"/issue/Msx*.xm .
write_cfg
# The contents page's first link, the editorial: the centre of its first segment.
read -r X Y < <("$TOOL" layout mivora.rs ARTS/menu.lg2 | python3 -c '
import json, sys
lines = json.load(sys.stdin)["lines"]
top = lines[0]["top"]
l = next(l for l in lines if l["command"] == "ART:ARTS/edit.txt")
print((l["left"] + l["right"]) // 2, 60 + l["top"] - top + (l["bottom"] - l["top"]) // 2)')

run r-menu 'move 300 200' 'frames 2' 'shot menu.png' "move $X $Y" 'frames 2' 'shot lit.png' \
    "click $X $Y" 'frames 2' 'move 300 200' 'frames 2' 'shot edit.png'
other_shot menu.png lit.png "the editorial's link lit"

# A key in the opening cover: the contents page at once.
printf 'dialog 101\nmove 300 200\nms 3000\ntap 32\nframes 2\nshot skipped.png\ntap 88\n' >skip.txt
replay skip.txt
same_shot menu.png skipped.png "the cover skipped"

# Tab, then Enter; the d-pad's right, then A.
run r-tab 'move 300 200' 'frames 2' 'tap 9' 'frames 2' 'shot tab.png' 'tap 13' 'frames 2' \
    'move 300 200' 'frames 2' 'shot tab-enter.png'
same_shot lit.png tab.png "Tab lights the first link"
same_shot edit.png tab-enter.png "Enter follows it"
run r-pad 'move 300 200' 'frames 2' 'pad dpright' 'frames 2' 'pad a' 'frames 2' 'move 300 200' \
    'frames 2' 'shot pad.png'
same_shot edit.png pad.png "the d-pad and A follow it too"

# The find line: "tracker" is on the contents page; F3 finds it in the editorial next.
run r-find 'move 300 200' 'frames 2' 'type /Tracker' 'frames 2' 'shot line.png' \
    'tap 13' 'frames 2' 'shot found.png' 'tap 114' 'frames 2' 'shot next.png' 'tap 27' 'frames 2' \
    'shot back.png'
other_shot menu.png found.png "the match marked on the contents page"
other_shot edit.png next.png "F3: the editorial, at its match"
[ "$(pixels next.png 56 41 100 16 | md5sum)" = "$(pixels edit.png 56 41 100 16 | md5sum)" ] ||
    fail "F3 did not open the editorial"
same_shot menu.png back.png "Esc back to the contents page"

# Ctrl+C in the editorial: its text without tags, as UTF-8.
run r-copy "move $X $Y" 'frames 2' "click $X $Y" 'frames 2' 'tap 67 ctrl' 'frames 2' 'clipboard clip.txt'
"$TOOL" extract mivora.rs ARTS/edit.txt edit.txt
python3 - edit.txt clip.txt <<'PY' || fail "the clipboard does not hold the editorial's text"
import re, sys
data = open(sys.argv[1], 'rb').read()
text = re.sub(rb'<#.*?#>', b'', data, flags=re.S).replace(b'\r\n', b'\n').decode('cp437')
assert open(sys.argv[2], encoding='utf-8').read() == text
PY

# The place kept: the editorial, three rows down, is where the next run starts; Esc goes back.
run r-read "move $X $Y" 'frames 2' "click $X $Y" 'frames 2' 'move 300 200' 'tap 40' 'tap 40' 'tap 40' \
    'frames 2' 'shot read.png'
printf '%s\nmove 300 200\nframes 2\nshot again.png\ntap 27\nframes 2\nshot again-back.png\ntap 88\n' \
    "$START" >again.txt
set +e
"$REPLAY" again.txt >out.txt 2>err.txt
set -e
same_shot read.png again.png "the next run starts where the last stopped"
same_shot menu.png again-back.png "Esc goes back to the contents page"
echo "reader: ok"
