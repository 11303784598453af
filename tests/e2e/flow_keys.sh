# The reader without a mouse: Tab and Shift+Tab put the pointer on the next or previous link
# of the page (past the last the page turns), Enter follows it; a game controller's buttons and
# its stick; Ctrl+C puts the document's text on the clipboard.
source "$MIVORA_SOURCE_DIR/tests/e2e/flow_lib.bash"

stage_panels
{
    printf '<#TITL=Menu#><#SELC=ART:ARTS/a.txt#>first link<#ENDS#> <#SELC=ART:ARTS/b.txt#>second<#ENDS#>\r\n'
    for ((i = 1; i < 60; i++)); do
        if [ $i = 30 ]; then printf '<#SELC=ART:ARTS/c.txt#>far link<#ENDS#>\r\n'; else printf 'row %d\r\n' $i; fi
    done
    printf '<#SELC=ART:ARTS/b.txt#>a long link, forty characters in all....<#ENDS#>\r\n'
} >stage/ARTS/menu.lg2
printf '<#TITL=A#>Caf\x82 \x9C5, na\x8Bve\r\nsecond\tline <#SELC=x#>linked<#ENDS#>\r\n' >stage/ARTS/a.txt
rows_doc 40 '<#TITL=B#>' stage/ARTS/b.txt
rows_doc 40 '<#TITL=C#>' stage/ARTS/c.txt
printf '<#TITL=Help#>help\r\n' >stage/ARTS/help.txt
pack
write_cfg

# The links' centres, 8-pixel cells from x 0, rows 16 high from y 60: "first link" and
# "second" on row 0, "far link" on row 30 (row 10 of the second page).
FIRST='40 68'
SECOND='112 68'
FAR='32 228'

# ---- Tab, Shift+Tab, Enter ------------------------------------------------------------------
run ref 'move 300 200' 'frames 2' 'shot plain.png' "move $FIRST" 'frames 2' 'shot first.png' \
    "move $SECOND" 'frames 2' 'shot second.png' 'move 300 200' 'tap 34' 'frames 2' "move $FAR" \
    'frames 2' 'shot far.png' 'tap 33' 'frames 2' "move $FIRST" 'frames 2' "click $FIRST" 'frames 2' \
    'move 300 200' 'frames 2' 'shot a.png'
run tab 'move 300 200' 'frames 2' 'tap 9' 'frames 2' 'shot t1.png' 'tap 9' 'frames 2' 'shot t2.png' \
    'tap 9' 'frames 2' 'shot t3.png' 'tap 9 shift' 'frames 2' 'shot t4.png' 'tap 9 shift' 'frames 2' \
    'tap 13' 'frames 2' 'move 300 200' 'frames 2' 'shot t5.png'
same_shot first.png t1.png "Tab: the first link, lit as under the mouse"
same_shot second.png t2.png "Tab: the next link"
same_shot far.png t3.png "Tab past the last link: the page turns, its first link"
same_shot second.png t4.png "Shift+Tab before the first link: the page before, its last link"
same_shot a.png t5.png "Enter follows the link Tab chose"

# ---- A game controller -------------------------------------------------------------------------
run keys 'move 300 200' 'frames 2' 'tap 40' 'frames 2' 'shot k-down.png' 'tap 34' 'frames 2' \
    'shot k-page.png' 'tap 72' 'frames 2' 'shot k-help.png' 'tap 27' 'frames 2' 'shot k-back.png'
run pad 'move 300 200' 'frames 2' 'pad dpdown' 'frames 2' 'shot p-down.png' 'pad rightshoulder' \
    'frames 2' 'shot p-page.png' 'pad start' 'frames 2' 'shot p-help.png' 'pad b' 'frames 2' \
    'shot p-back.png' 'tap 36' 'frames 2' 'pad dpright' 'frames 2' \
    'shot p-tab.png' 'pad a' 'frames 2' 'move 300 200' 'frames 2' 'shot p-a.png'
same_shot k-down.png p-down.png "d-pad down: a row down"
same_shot k-page.png p-page.png "right shoulder: a page down"
same_shot k-help.png p-help.png "Start: help"
same_shot k-back.png p-back.png "B: back"
same_shot first.png p-tab.png "d-pad right: the next link"
same_shot a.png p-a.png "A follows it"
# The stick moves the pointer, the further it leans the faster: from the left edge onto the
# long link (x 0..320), the last row, at the top of the last page.
run stick 'tap 35' 'frames 2' 'move 0 68' 'frames 2' 'stick 32767 0' 'frames 450' 'stick 0 0' \
    'frames 2' 'shot s-lit.png' 'pad a' 'frames 2' 'move 300 200' 'frames 2' 'shot s-b.png'
run b-ref 'tap 35' 'frames 2' 'move 0 68' 'frames 2' 'shot s-plain.png' 'move 20 68' 'frames 2' \
    'click 20 68' 'frames 2' 'move 300 200' 'frames 2' 'shot b.png'
other_shot s-plain.png s-lit.png "the stick brings the pointer onto the link"
same_shot b.png s-b.png "and A follows it"

# ---- Ctrl+C: what S saves, as UTF-8 ----------------------------------------------------------
run copy "move $FIRST" 'frames 2' "click $FIRST" 'frames 2' 'tap 67 ctrl' 'frames 2' 'clipboard clip.txt' 'tap 83' 'frames 2'
[ -f art-0.txt ] || fail "S saved nothing"
tr -d '\r' <art-0.txt | iconv -f CP437 -t UTF-8 >want.txt
cmp -s want.txt clip.txt || fail "the clipboard holds $(od -c clip.txt | head -3), not what S saves"
grep -q 'Café £5, naïve' clip.txt || fail "not UTF-8: $(cat clip.txt)"
echo "keys: ok"
