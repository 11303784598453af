#!/bin/bash
# mivora --preview --cp437 on a folder whose contents page an editor saved as UTF-8, curly
# quotes, dashes and an ellipsis in it: the page shows what `pack --cp437` puts in the archive,
# as the tool renders that archive, and a '?' for the euro sign, which has no place there;
# without --cp437 the page shows the bytes as they are.
source "$MIVORA_SOURCE_DIR/tests/e2e/flow_lib.bash"

stage_panels
menu='<#TITL=Caf\303\251#>\342\200\234Quoted\342\200\235 \342\200\223 it\342\200\231s caf\303\251\342\200\246\r\n5 %b\r\n'
printf "$menu" '\342\202\254' >stage/ARTS/menu.lg2
printf '<#TITL=Help#>help\r\n' >stage/ARTS/help.txt
cfg_write stage/mivora.cfg "${QUIET_CFG[@]}"
export HOME=$WORK/home XDG_CONFIG_HOME=$WORK/home/.config XDG_STATE_HOME=$WORK/home/.state
mkdir -p "$HOME"

printf 'frames 2\nshot page.png\ntap 88\n' >script.txt
for how in cp437 bytes; do
    fresh_state
    options=(--preview stage)
    [ "$how" = cp437 ] && options+=(--cp437)
    status=0
    "$REPLAY" script.txt -- "${options[@]}" >out.txt 2>err.txt || status=$?
    [ "$status" = 0 ] || fail "$how: status $status: $(cat out.txt err.txt)"
    mv page.png "$how.png"
done

cp -r stage expected
printf "$menu" '?' >expected/ARTS/menu.lg2
"$TOOL" pack expected converted.rs --cp437 2>/dev/null
"$TOOL" render converted.rs ARTS/menu.lg2 expected.png >/dev/null
same_shot cp437.png expected.png "the preview with --cp437 and the archive pack --cp437 writes"
other_shot bytes.png expected.png "without --cp437 the page shows the UTF-8 bytes"
echo "preview --cp437: the page shows what the archive will hold"
