#!/bin/bash
# The music links of the tracker article with the silent player: "PMSX:" stops the CD and
# switches the module, "SILENT" stops the music.
source "$(dirname "$0")/sound_common.bash"

dir=$work/links
issue_copy "$dir"
# Silent player; no scroll effects or cross-fade, so a row key moves one row at once.
cfg_write "$dir/mivora.cfg" "${QUIET_CFG[@]}"
"$tool" layout "$dir/mivora.rs" ARTS/menu.lg2 >"$work/menu.json"
"$tool" layout "$dir/mivora.rs" ARTS/tracker.txt >"$work/tracker.json"
python3 - "$work/menu.json" "$work/tracker.json" >"$work/script" <<'PY'
import json, sys
menu, tracker = (json.load(open(p)) for p in sys.argv[1:3])

def place(doc, command):
    """Rows to scroll and the screen point of the first link with this command."""
    tops = sorted({l['top'] for l in doc['lines']})
    line = next(l for l in doc['lines'] if l['command'] == command)
    k = 0
    while line['bottom'] - tops[k] >= doc['viewBottom'] - doc['viewTop']:
        k += 1
    x = max(12, (line['left'] + line['right']) // 2)
    y = doc['viewTop'] + line['top'] - tops[k] + (line['bottom'] - line['top']) // 2
    return k, x, y

def click(x, y):
    print(f'move {x} {y}\nframes 2\nclick {x} {y}\nframes 3')

print('dialog 101\nms 12000\nframes 2')
k, x, y = place(menu, 'ART:ARTS/tracker.txt')
assert k == 0
click(x, y)
print('ms 500')
for command in ('PMSX:Msx1.xm', 'SILENT'):
    k, x, y = place(tracker, command)
    print('tap 36\nframes 2')  # Home: back to the top, then row by row
    for _ in range(k):
        print('tap 40\nframes 1')
    click(x, y)
    print('ms 500')
print('key 88')
PY
run "$dir" "$work/script" --cd-tracks 2
[ "$status" = 0 ] || fail "status"
expected=$'\n DUMMY: Dummy_InitPlayer
 DUMMY: Dummy_PlayModule( Msx1.xm )
 DUMMY: Dummy_StopModule()
 DUMMY: Dummy_DeInitPlayer'
[ "$out" = "$expected" ] || fail "link commands"
# "PMSX:" stops the CD first (and the magazine stops it again when it ends).
[ "$(grep '^replay: CD' "$work/stderr")" = $'replay: CD stop\nreplay: CD stop' ] || fail "CD stop"
echo ok
