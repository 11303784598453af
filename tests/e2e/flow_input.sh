# Panel buttons of both variants, edge clicks, held keys, Enter on a link, the panel switch
# and the music keys, each checked against the key it stands for.
source "$MIVORA_SOURCE_DIR/tests/e2e/flow_lib.bash"

stage_panels
stage_links_menu
pack
write_cfg

# Two pages down: row 40, with room to move either way.
DOWN2=('tap 34' 'frames 2' 'tap 34' 'frames 2')

# Hot spots 1-4 act as Up, Right, Down and Left on both panels.
keys=([1]=38 [2]=39 [3]=40 [4]=37)
for variant in 0 1; do
    if [ $variant = 0 ]; then map=DATA/smap.gif; switch=('tap 80' 'frames 2'); else map=DATA/smap2.gif; switch=(); fi
    for v in 1 2 3 4; do
        xy=$(hotspot $map $v)
        [ -n "$xy" ] || fail "no hot spot $v in $map"
        run "base-$variant-$v" "${switch[@]}" "${DOWN2[@]}" "move $xy"
        run "click-$variant-$v" "${switch[@]}" "${DOWN2[@]}" "move $xy" 'frames 2' "click $xy"
        run "key-$variant-$v" "${switch[@]}" "${DOWN2[@]}" "move $xy" 'frames 2' "tap ${keys[$v]}"
        other_shot "base-$variant-$v.png" "click-$variant-$v.png" "hot spot $v on panel $variant moves"
        same_shot "key-$variant-$v.png" "click-$variant-$v.png" "hot spot $v on panel $variant acts as key ${keys[$v]}"
    done

    # 5: music off, then on again (a CD stop first).
    xy=$(hotspot $map 5)
    run "music-$variant" "${switch[@]}" "move $xy" 'frames 2' "click $xy" 'frames 2' "click $xy" 'frames 2' "click $xy"
    grep -o 'Dummy_[A-Za-z]*' "music-$variant.out" | tr '\n' ' ' >calls.txt
    grep -q 'Dummy_InitPlayer Dummy_StopModule Dummy_ResumeModule Dummy_StopModule Dummy_DeInitPlayer' calls.txt ||
        fail "hot spot 5 on panel $variant: $(cat calls.txt)"

    # 6: leaves the magazine.
    xy=$(hotspot $map 6)
    echo "$START" >leave.txt
    printf '%s\n' "${switch[@]}" "move $xy" 'frames 2' "click $xy" >>leave.txt
    replay leave.txt
    expect_status 0
done

# 7 (help) is on the second panel only.
xy=$(hotspot DATA/smap2.gif 7)
run help-click "move $xy" 'frames 2' "click $xy"
run help-key "move $xy" 'frames 2' 'tap 72'
run help-base "move $xy"
other_shot help-base.png help-click.png "hot spot 7 opens help"
same_shot help-key.png help-click.png "hot spot 7 acts as H"

# A button without a highlight (1 on the second panel) leaves the frame as it was; one with
# a highlight (5) lights up.
run rest 'move 300 200'
run no-light "move $(hotspot DATA/smap2.gif 1)"
run light "move $(hotspot DATA/smap2.gif 5)"
same_shot rest.png no-light.png "no highlight for value 1 on panel 1"
other_shot rest.png light.png "highlight of value 5 on panel 1"

# Clicks at the screen's sides page, besides anything under the mouse.
run edge-left-base "${DOWN2[@]}" 'move 5 200'
run edge-left "${DOWN2[@]}" 'move 5 200' 'frames 2' 'click 5 200'
run edge-left-key "${DOWN2[@]}" 'move 5 200' 'frames 2' 'tap 33'
other_shot edge-left-base.png edge-left.png "a click at x 5 pages"
same_shot edge-left-key.png edge-left.png "a click at x 5 pages up"
run edge-right "move 600 200" 'frames 2' 'click 600 200'
run edge-right-key "move 600 200" 'frames 2' 'tap 34'
run edge-right-base "move 600 200"
other_shot edge-right-base.png edge-right.png "a click at x 600 pages"
same_shot edge-right-key.png edge-right.png "a click at x 600 pages down"

# A held Down key moves a row on every pass; five passes are five taps.
run held 'move 300 200' 'key 40' 'frames 5' 'keyup'
run taps 'move 300 200' 'tap 40' 'frames 2' 'tap 40' 'frames 2' 'tap 40' 'frames 2' 'tap 40' 'frames 2' 'tap 40'
same_shot held.png taps.png "a held Down key repeats on every pass"
# A held Page Down pauses 250 ms after each page: five frames are five pages only if the
# pause did not swallow the presents in between.
run held-page 'move 300 200' 'key 34' 'ms 600' 'keyup'
run three-pages 'move 300 200' 'tap 34' 'frames 2' 'tap 34' 'frames 2' 'tap 34'
same_shot held-page.png three-pages.png "a held Page Down turns a page every 250 ms"

# Enter on a link runs it.
run enter "move $HELP_LINK" 'frames 2' 'tap 13' 'frames 2' 'move 300 200'
run help-by-key 'tap 72' 'frames 2' 'move 300 200'
same_shot enter.png help-by-key.png "Enter on the help link"

# A press and its release that arrive together (a touchpad's tap, a synthetic click) still
# act, and so does a key that goes down and up at once: the release waits for a pass.
run tap-link "move $HELP_LINK" 'frames 2' 'down left' 'up left' 'frames 2' 'move 300 200'
same_shot tap-link.png help-by-key.png "a press and release together follow the link"
run tap-back 'tap 72' 'frames 2' 'move 300 200' 'down right' 'up right'
run back-base 'move 300 200'
same_shot tap-back.png back-base.png "a right press and release together go back"
run quick-key 'move 300 200' 'key 40' 'keyup'
run one-tap 'move 300 200' 'tap 40'
run no-key 'move 300 200'
other_shot no-key.png one-tap.png "a tap of Down scrolls"
same_shot quick-key.png one-tap.png "a key down and up together act once"

# P switches the panel and back; the PANEL links select a fixed variant.
run p0 "move $V0_LINK"
run p1 "move $V0_LINK" 'frames 2' 'tap 80'
run p2 "move $V0_LINK" 'frames 2' 'tap 80' 'frames 2' 'tap 80'
run link-v0 "move $V0_LINK" 'frames 2' "click $V0_LINK"
run link-v0-twice "move $V0_LINK" 'frames 2' "click $V0_LINK" 'frames 2' "click $V0_LINK"
other_shot p0.png p1.png "P switches the panel"
same_shot p0.png p2.png "P twice switches back"
same_shot p1.png link-v0.png "PANEL_V0 selects the first panel"
same_shot link-v0.png link-v0-twice.png "PANEL_V0 on the first panel changes nothing"
run link-v1 "move $V0_LINK" 'frames 2' "click $V0_LINK" 'frames 2' "move $V1_LINK" 'frames 2' "click $V1_LINK" 'frames 2' "move $V0_LINK"
same_shot p0.png link-v1.png "PANEL_V1 selects the second panel"

# Tune keys stop the CD and start a module; F9 stops the music.
run tunes 'tap 49' 'frames 2' 'tap 50' 'frames 2' 'tap 51' 'frames 2' 'tap 120'
grep -o 'Dummy_[A-Za-z]*( *[A-Za-z0-9.]* *)\|Dummy_[A-Za-z]*' tunes.out | tr '\n' ' ' >calls.txt
grep -q 'Dummy_PlayModule( Msx0.xm ) Dummy_PlayModule( Msx1.xm ) Dummy_PlayModule( Msx2.xm ) Dummy_StopModule()' calls.txt ||
    fail "tune keys: $(cat calls.txt)"
# CD keys, with a disc of three tracks in the drive: F5 plays, F6 and F7 change the track
# (each stops the module), F8 stops, F11 ejects (after which the stop on leaving finds no
# disc).
{
    echo "$START"
    for k in 116 117 117 118 119 122; do printf 'tap %d\nframes 2\n' $k; done
    echo 'key 88'
} >cd.txt
replay cd.txt --cd-tracks 3
expect_status 0
grep '^replay: CD' err.txt | tr '\n' ' ' >cd-ops.txt
[ "$(cat cd-ops.txt)" = "replay: CD play 1 replay: CD play 2 replay: CD play 3 replay: CD play 2 replay: CD stop replay: CD eject " ] ||
    fail "CD keys: $(cat cd-ops.txt)"
[ "$(grep -c 'Dummy_StopModule' out.txt)" = 4 ] || fail "CD keys stop the music: $(cat out.txt)"
echo "input: ok"
