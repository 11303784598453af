#!/bin/bash
# The preview never ends on a fault of the issue: a link to a tune, a document or a picture the
# folder does not have, a tune key whose tune is missing, a starting tune that is missing. Each
# shows its error in the title box (as far as it fits, the whole line on stderr), and the
# reader goes on to the next command: Down, then X, with status 0 and no fatal error. Both
# players that load tunes are tried.
source "$MIVORA_SOURCE_DIR/tests/e2e/flow_lib.bash"

stage_panels
cp "$MIVORA_BUILD_DIR"/issue/Msx?.xm stage/
export HOME=$WORK/home XDG_CONFIG_HOME=$WORK/home/.config XDG_STATE_HOME=$WORK/home/.state
mkdir -p "$HOME"

# The menu's one link, on its first row, clear of the page-turning edge (check says nothing).
link_menu() {
    printf '<#TITL=Menu#>  <#SELC=%s#>follow me<#ENDS#>\r\n' "$1" >stage/ARTS/menu.lg2
}
printf '<#TITL=Help#>help\r\n' >stage/ARTS/help.txt
printf '<#TITL=Picture#><#ICON=PICS/gone.png#>\r\n' >stage/ARTS/pic.txt

# case | the menu's link | tunes taken away | the script's action | the line on stderr
cases=(
    "pmsx|PMSX:Msx7.xm||click 20 68|error: Can't play the file - open/load/format error (BASS)! [stage/Msx7.xm: No such file or directory]"
    "tune key|ART:ARTS/help.txt|Msx1.xm|tap 50|error: Can't play the file - open/load/format error (BASS)! [stage/Msx1.xm: No such file or directory]"
    "starting tune|ART:ARTS/help.txt|Msx0.xm Msx1.xm Msx2.xm|frames 1|error: Can't play the file - load error (BASS)! [stage/Msx0.xm: No such file or directory]"
    "target|ART:ARTS/none.txt||click 20 68|ARTS/none.txt:1: error: File not in resource ! [ARTS/none.txt]"
    "picture|ART:ARTS/pic.txt||click 20 68|ARTS/pic.txt:1: error: picture PICS/gone.png matches no member"
    "fmod pmsx|PMSX:Msx7.xm||click 20 68|error: File not found [stage/Msx7.xm: No such file or directory]"
)
for row in "${cases[@]}"; do
    IFS='|' read -r name target gone action message <<<"$row"
    link_menu "$target"
    player=217
    [[ $name == fmod* ]] && player=216
    cfg_write stage/mivora.cfg "${QUIET_CFG[@]}" UseMsxPlayer=1 MusicPlayer=$player
    for t in $gone; do mv "stage/$t" "$WORK/$t"; done
    printf 'frames 2\nmove 20 68\nframes 2\n%s\nframes 3\nshot fault.png\ntap 40\nframes 2\nkey 88\n' \
        "$action" >script.txt
    fresh_state
    STATUS=0
    "$REPLAY" script.txt -- --preview stage >out.txt 2>err.txt || STATUS=$?
    for t in $gone; do mv "$WORK/$t" "stage/$t"; done
    [ "$STATUS" = 0 ] || { cat out.txt err.txt >&2; fail "$name: the preview ended with status $STATUS"; }
    grep -q ERROR out.txt && fail "$name: a fatal error: $(cat out.txt)"
    grep -qxF "mivora: $message" err.txt || { cat err.txt >&2; fail "$name: not on stderr: $message"; }

    # The title box as the tool draws a title of what fits of the line.
    shown=$message
    ((${#shown} <= 62)) || shown="${message:0:50}... (stderr)"
    mkdir -p titles/ARTS
    cp -r stage/DATA stage/data titles/
    printf '<#TITL=%s#>x' "$shown" >titles/ARTS/menu.lg2
    "$TOOL" pack titles titles.rs >/dev/null
    "$TOOL" render titles.rs ARTS/menu.lg2 title.png >/dev/null
    convert fault.png -crop 640x60+0+0 +repage got.png
    convert title.png -crop 640x60+0+0 +repage want.png
    [ "$(differing got.png want.png)" = 0 ] || fail "$name: the title box does not hold '$shown'"
    echo "preview goes on: $name"
done
