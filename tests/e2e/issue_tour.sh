#!/bin/bash
# A reader's tour of the packed sample issue (or of the issue folder MIVORA_TOUR_ISSUE, holding
# mivora.rs and its tunes) in the real program: covers, the contents page,
# every article opened through its link on the contents page and shown exactly as the
# author's tool renders it, back with Esc, help, both panels, the three tunes in both module
# players, and the way out. Any fatal error (a missing member, a broken picture, a module the
# player cannot load) ends the run with status 1.
set -euo pipefail
source "$(dirname "$0")/lib.bash"
build=${MIVORA_BUILD_DIR:?}
tool=$build/mivora-tool
replay=${MIVORA_REPLAY:-$build/mivora-replay}
issue=${MIVORA_TOUR_ISSUE:-$build/issue}
work=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
cd "$work"

if "$tool" layout "$issue/mivora.rs" ARTS/menu.lg2 2>&1 | grep -q "not available"; then
    echo "issue tour: mivora-tool layout is not available in this build; nothing checked"
    exit 0
fi

cp "$issue/mivora.rs" "$issue"/Msx0.xm "$issue"/Msx1.xm "$issue"/Msx2.xm .

# The script: launcher, covers, then for every link of the contents page: scroll it into view
# row by row, click it, shoot the article, Esc back, Home.
"$tool" layout mivora.rs ARTS/menu.lg2 > menu.json
python3 - menu.json > tour.txt 3> links.txt <<'PY'
import json, os, sys
doc = json.load(open(sys.argv[1]))
out = os.fdopen(3, 'w')
lines = doc['lines']
tops = []
for line in lines:
    if not tops or tops[-1] != line['top']:
        tops.append(line['top'])
print('dialog 101')
print('ms 12000')
print('frames 2')
print('shot menu.png')
seen = set()
n = 0
for line in lines:
    command = line['command']
    if not command or not command.upper().startswith('ART:') or command in seen:
        continue
    seen.add(command)
    # Rows to scroll so that the link fits the view (view rows 60 to 396).
    k = 0
    while line['bottom'] - tops[k] >= 336:
        k += 1
    x = (line['left'] + line['right']) // 2
    y = 60 + line['top'] - tops[k] + (line['bottom'] - line['top']) // 2
    for _ in range(k):
        print('tap 40')
        print('frames 1')
    print(f'move {x} {y}')
    print('frames 2')
    print(f'click {x} {y}')
    print('frames 3')
    print(f'shot page{n}.png')
    print('tap 27')
    print('frames 3')
    print('tap 36')
    print('frames 2')
    out.write(f'{n} {command[4:]} {x} {y}\n')
    n += 1
# Help, the steel panel, the three tunes, out.
print('move 320 200')
print('tap 72')
print('frames 3')
print('shot help.png')
print('tap 27')
print('frames 2')
print('tap 80')
print('frames 3')
print('shot steel.png')
for key in (50, 51, 49):
    print(f'tap {key}')
    print('ms 1000')
print('frames 2')
print('tap 88')
PY

for player in 217 216; do
    # No effects and no cross-fade, so that every shot is the plain page; music through the
    # player given.
    cfg_write mivora.cfg "${QUIET_CFG[@]}" UseMsxPlayer=1 MusicPlayer=$player
    set +e
    "$replay" --audio-out music.wav tour.txt > out.txt 2> err.txt
    status=$?
    set -e
    [ $status = 0 ] || { cat out.txt err.txt; fail "player $player: the tour ended with status $status"; }
    grep -q ERROR out.txt && { cat out.txt; fail "player $player: an error was reported"; }

    # Each article looks exactly as the author's tool renders it with the mouse where it is.
    while read -r n page x y; do
        "$tool" render mivora.rs "$page" expected.png --mouse "$x" "$y" > /dev/null
        cmp -s expected.png "page$n.png" || {
            compare -metric AE expected.png "page$n.png" null: 2>&1 || true
            fail "$page after its link on the contents page does not look as rendered"
        }
        cmp -s menu.png "page$n.png" && fail "$page: the contents page is still on screen"
    done < links.txt
    "$tool" render mivora.rs ARTS/help.txt expected.png --mouse 320 200 > /dev/null
    cmp -s expected.png help.png || fail "H did not show the help page"
    cmp -s menu.png steel.png && fail "P did not change the panel"

    # The tunes were heard: the rendered music is not silence.
    python3 - music.wav <<'PY' || fail "player $player: the music is silent"
import struct, sys, wave
w = wave.open(sys.argv[1])
data = w.readframes(w.getnframes())
samples = struct.unpack(f'<{len(data) // 2}h', data)
loud = sum(1 for s in samples if abs(s) > 1000)
sys.exit(0 if loud > len(samples) // 100 else 1)
PY
done
echo "issue tour: $(wc -l < links.txt) articles opened from the contents page, help, panels and tunes in both players"
