#!/bin/bash
# CD keys against the simulated drive: F5 play or resume, F6 next, F7 previous, F8 stop,
# F11 eject; the tune keys stop the CD; ends of the disc and a missing disc are refused
# without a word.
source "$(dirname "$0")/sound_common.bash"

issue_copy "$work/cd"
cfg_write "$work/cd/mivora.cfg" UseMsxPlayer=0
cat >"$work/script" <<SCRIPT
$START
tap 116
ms 300
tap 117
ms 300
tap 117
ms 300
tap 117
ms 300
tap 118
ms 300
tap 119
ms 300
tap 116
ms 300
tap 49
ms 300
tap 118
ms 300
tap 118
ms 300
tap 118
ms 300
tap 122
ms 600
tap 116
ms 300
key 88
SCRIPT
run "$work/cd" "$work/script" --cd-tracks 3
[ "$status" = 0 ] || fail "status"
expected='replay: CD play 1
replay: CD play 2
replay: CD play 3
replay: CD play 2
replay: CD stop
replay: CD play 2
replay: CD stop
replay: CD play 1
replay: CD eject'
[ "$(grep '^replay: CD' "$work/stderr")" = "$expected" ] || fail "CD lines"
# F5, F6 and F7 also stop the module music; the tune key starts it again.
[[ "$out" == *'Dummy_StopModule()'*'Dummy_PlayModule( Msx0.xm )'* ]] || fail "music stopped by CD keys"

# No disc: only the tray moves.
run "$work/cd" "$work/script"
[ "$status" = 0 ] || fail "no disc: status"
[ "$(grep '^replay: CD' "$work/stderr")" = "replay: CD eject" ] || fail "no disc: CD lines"
echo ok
