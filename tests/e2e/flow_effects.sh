# Page transitions counted in presented frames: the slides, the dissolve, the cross-fade, and
# the slide without background after its document was replaced. Export with S.
source "$MIVORA_SOURCE_DIR/tests/e2e/flow_lib.bash"

stage_panels
rows_from 0 100 '<#TITL=Rows#>' stage/ARTS/menu.lg2
printf '<#TITL=Help#>help text\r\n' >stage/ARTS/help.txt
pack

# A page move is made in the pass that sees the key (frame 0); the next pass presents the
# effect's frames 1..n and then the new page. `tap` releases the key at frame 1, `run` adds
# two frames before its shot: frame k is shot after 'frames k-3'.
at_frame() {
    local name=$1 k=$2
    shift 2
    run "$name" 'move 300 200' 'frames 2' "$@" "frames $((k - 3))"
}

effect_frames() {
    local what=$1 last=$2 final=$3
    shift 3
    at_frame "$what-last" "$last" "$@"
    at_frame "$what-final" "$final" "$@"
    at_frame "$what-later" $((final + 10)) "$@"
    other_shot "$what-last.png" "$what-later.png" "$what: frame $last is still part of the effect"
    same_shot "$what-final.png" "$what-later.png" "$what: frame $final is the new page"
}

# Slide with background: 19 frames at speed 32, 159 at speed 4.
write_cfg UseScroll=1 SoftScroll=1 SoftScrollSpeed=32
effect_frames slide32 19 20 'tap 34'
write_cfg UseScroll=1 SoftScroll=1 SoftScrollSpeed=4
effect_frames slide4 159 160 'tap 34'

# Dissolve: sixteen steps; the step's own present completes the picture.
write_cfg UseScroll=1 PlasmaLike=1
effect_frames dissolve 15 17 'tap 34'

# Slide without background in half view: 9 frames at speed 32, 79 at speed 4; the new page
# comes with the next step.
rows_from 0 200 '<#TITL=Rows#><#TWOC#><#HALF#>' stage/ARTS/menu.lg2
pack
write_cfg UseScroll=1 SoftScroll=1 ScrollWithoutBackground=1 SoftScrollSpeed=32
effect_frames half32 9 10 'tap 48' 'frames 2' 'tap 34'
write_cfg UseScroll=1 SoftScroll=1 ScrollWithoutBackground=1 SoftScrollSpeed=4
effect_frames half4 79 80 'tap 48' 'frames 2' 'tap 34'

# Cross-fade after opening a document: eight frames, then the exact page.
{
    printf '<#TITL=Rows#><#SELC=ART:ARTS/help.txt#>help<#ENDS#>\r\n'
    for ((i = 1; i < 100; i++)); do printf 'row %d\r\n' "$i"; done
} >stage/ARTS/menu.lg2
pack
write_cfg CrossFade=1
effect_frames fade 8 9 'move 20 68' 'frames 2' 'click 20 68' 'move 300 200'
write_cfg
at_frame no-fade 9 'move 20 68' 'frames 2' 'click 20 68' 'move 300 200'
same_shot no-fade.png fade-final.png "the cross-fade ends on the page itself"

# A click at the right side on a link both opens the document and pages the one left
# behind; the slide without background then starts from the last frame shown.
{
    printf '<#TITL=Rows#>%67s<#SELC=ART:ARTS/help.txt#>go<#ENDS#>\r\n' ''
    for ((i = 1; i < 100; i++)); do printf 'row %d\r\n' "$i"; done
} >stage/ARTS/menu.lg2
pack
write_cfg UseScroll=1 SoftScroll=1 ScrollWithoutBackground=1 SoftScrollSpeed=32
effect_frames released 19 20 'move 540 68' 'frames 2' 'click 540 68' 'move 300 200'
write_cfg
at_frame released-plain 20 'move 540 68' 'frames 2' 'click 540 68' 'move 300 200'
same_shot released-plain.png released-final.png "the slide ends on the opened document"

# A cross-fade right after a slide without background starts from the last frame shown:
# where neither page has text the view's panel stays as it is. The document opens in the
# pass of the slide (the click above, now with the cross-fade; at speed 640 the slide has no
# frames), or Esc is held while it slides.
rows_from 0 100 '<#TITL=Help#>' stage/ARTS/help.txt
pack
# fade_from_shown NAME SPEED K LINES...: frame K is one of the cross-fade.
fade_from_shown() {
    local name=$1 speed=$2 k=$3
    shift 3
    write_cfg UseScroll=1 SoftScroll=1 ScrollWithoutBackground=1 CrossFade=1 \
        SoftScrollSpeed="$speed"
    at_frame "$name-fade" "$k" "$@"
    at_frame "$name-after" $((k + 20)) "$@"
    other_shot "$name-fade.png" "$name-after.png" "$name: a frame of the cross-fade"
    [ "$(pixel "$name-fade.png" 600 300)" = "$(pixel "$name-after.png" 600 300)" ] ||
        fail "$name: the cross-fade starts from a frame never shown"
}
fade_from_shown link 32 20 'move 540 68' 'frames 2' 'click 540 68' 'move 300 200'
fade_from_shown link-no-slide 640 3 'move 540 68' 'frames 2' 'click 540 68' 'move 300 200'
fade_from_shown esc 32 18 'tap 72' 'ms 1000' 'key 34' 'frames 3' 'key 27'

# S writes the document's text without its tags.
rows_from 0 30 '<#TITL=Rows#><#JUST#>' stage/ARTS/menu.lg2
pack
write_cfg
run export 'tap 83'
[ -f art-0.txt ] || fail "no art-0.txt"
grep -q 'row 29' art-0.txt || fail "art-0.txt lacks the text"
grep -q '<#' art-0.txt && fail "art-0.txt holds tags"
echo "effects: ok"
