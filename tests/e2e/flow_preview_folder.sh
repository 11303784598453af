#!/bin/bash
# The preview's folder deleted and made again (a checkout, an unpacker, `rm -r` and a copy):
# it is watched again, so a later save in the new folder shows, laid out as the tool renders
# it. (The deletion itself is a change, read afresh from the new folder; the save after it is
# what a watch of the old folder misses.)
source "$MIVORA_SOURCE_DIR/tests/e2e/flow_lib.bash"

stage_panels
printf '<#TITL=Menu#>first folder\r\n' >stage/ARTS/menu.lg2
printf '<#TITL=Help#>help\r\n' >stage/ARTS/help.txt
cfg_write stage/mivora.cfg "${QUIET_CFG[@]}"
cp -r stage again
printf 'saved\r\n' >again/ARTS/gate.txt
printf '<#TITL=Again#>saved in the folder made again\r\n' >menu.txt
export HOME=$WORK/home XDG_CONFIG_HOME=$WORK/home/.config XDG_STATE_HOME=$WORK/home/.state
export TMPDIR=$WORK/tmp
mkdir -p "$HOME" "$TMPDIR"

printf 'frames 2\nshot first.png\nwrite ARTS/gate.txt gate\nms 400\nwrite ARTS/menu.lg2 menu.txt\nms 400\nframes 2\nshot again.png\ntap 88\n' >script.txt
gated script.txt
rm -r stage
cp -r again stage
let_go saved
expect_status 0
grep -q ERROR out.txt && fail "a fatal error: $(cat out.txt)"

cp menu.txt again/ARTS/menu.lg2
"$TOOL" pack again again.rs >/dev/null
"$TOOL" render again.rs ARTS/menu.lg2 expected.png >/dev/null
other_shot first.png again.png "the new folder's page did not show"
same_shot again.png expected.png "the new folder's page"
echo "preview: a folder deleted and made again is watched again"
