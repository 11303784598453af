#!/bin/bash
# The silent player (music switched off in the setup): every music command only writes its
# line to stdout, whatever player the settings name.
source "$(dirname "$0")/sound_common.bash"

issue_copy "$work/m"
rm "$work/m"/Msx*.xm  # the silent player opens no file
cfg_write "$work/m/mivora.cfg" UseMsxPlayer=0 MusicPlayer=216 StartingTune=204
read -r hx hy < <(hotspot5 "$work/m")
cat >"$work/script" <<SCRIPT
$START
tap 49
ms 500
tap 50
ms 500
tap 51
ms 500
tap 120
ms 500
click $hx $hy
ms 500
click $hx $hy
ms 500
click $hx $hy
ms 500
key 88
SCRIPT
run "$work/m" "$work/script"
[ "$status" = 0 ] || fail "status"
expected=$'\n DUMMY: Dummy_InitPlayer
 DUMMY: Dummy_PlayModule( Msx0.xm )
 DUMMY: Dummy_PlayModule( Msx1.xm )
 DUMMY: Dummy_PlayModule( Msx2.xm )
 DUMMY: Dummy_StopModule()
 DUMMY: Dummy_ResumeModule()
 DUMMY: Dummy_StopModule()
 DUMMY: Dummy_ResumeModule()
 DUMMY: Dummy_DeInitPlayer'
[ "$out" = "$expected" ] || fail "silent player lines"
echo ok
