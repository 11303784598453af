# Opening documents through links, going back with Esc and the right button, help, the
# history's 32 most recent documents, and leaving with X.
source "$MIVORA_SOURCE_DIR/tests/e2e/flow_lib.bash"

stage_panels
printf '<#TITL=Menu#><#SELC=ART:ARTS/long.txt#>open long<#ENDS#>\r\n<#SELC=ART:ARTS/deep.txt#>open deep<#ENDS#>\r\n' >stage/ARTS/menu.lg2
rows_doc 100 '<#TITL=Long#>' stage/ARTS/long.txt
printf '<#TITL=Deep#><#SELC=ART:ARTS/deep.txt#>deeper<#ENDS#>\r\n' >stage/ARTS/deep.txt
printf '<#TITL=Help#>help text\r\n' >stage/ARTS/help.txt
pack
write_cfg

# A click acts on the link under the mouse of the frame it arrives in, so every click is
# preceded by a move. The links' rows on screen: the view starts at row 60, rows are 16 high.
LONG='20 68'
DEEP='20 84'
cat >nav.txt <<SCRIPT
$START
move 300 200
frames 2
shot menu.png
tap 27
frames 2
click 300 200 right
frames 2
shot menu-after-back.png
move $LONG
frames 2
click $LONG
frames 2
move 300 200
frames 2
shot long-0.png
tap 34
frames 2
shot long-20.png
tap 72
frames 2
shot help.png
tap 72
frames 2
shot help-again.png
tap 27
frames 2
shot long-back.png
click 300 200 right
frames 2
shot menu-back.png
tap 88
SCRIPT
replay nav.txt
expect_status 0
same_shot menu.png menu-after-back.png "Esc and a right click on the menu do nothing"
other_shot menu.png long-0.png "the link opens the document"
other_shot long-0.png long-20.png "page down moves"
other_shot long-20.png help.png "H opens help"
same_shot help.png help-again.png "H on help"
same_shot long-20.png long-back.png "Esc returns to the same row"
same_shot menu.png menu-back.png "a right click returns to the menu"
grep -q MESSAGEBOX err.txt && fail "unexpected message box: $(cat err.txt)"

# The title of each document is drawn in red at (56, 41): the help shot differs there.
[ "$(pixel menu.png 0 0)" = "$(pixel help.png 0 0)" ] || fail "the panel changed"

# A chain of 40 "next" links read forward: the history keeps the 32 most recent documents and
# forgets older ones, so the reader reads on; Esc goes back 32 documents, then stays.
for ((i = 0; i < 40; i++)); do
    printf '<#TITL=Doc %d#><#SELC=ART:ARTS/d%d.txt#>next<#ENDS#>\r\n' $i $((i + 1)) >stage/ARTS/d$i.txt
done
printf '<#TITL=Doc 40#>the end\r\n' >stage/ARTS/d40.txt
printf '<#TITL=Menu#><#SELC=ART:ARTS/d0.txt#>start<#ENDS#>\r\n' >stage/ARTS/menu.lg2
pack
{
    echo "$START"
    for ((i = 0; i <= 40; i++)); do
        # the link is found while the page is drawn: the mouse rests on it first
        printf 'move 20 68\nframes 2\nclick 20 68\nframes 2\nmove 300 200\nframes 2\n'
        [ $i = 8 ] && echo "shot d8.png"
        [ $i = 9 ] && echo "shot d9.png"
        [ $i = 40 ] && echo "shot d40.png"
    done
    for ((i = 0; i < 31; i++)); do printf 'tap 27\nframes 2\n'; done
    printf 'shot back31.png\ntap 27\nframes 2\nshot back32.png\ntap 27\nframes 2\nshot back33.png\n'
    echo "tap 88"
} >chain.txt
replay chain.txt
expect_status 0
grep -q ERROR out.txt && fail "a fatal error in the chain: $(cat out.txt)"
other_shot d8.png d40.png "the chain was followed to its end"
same_shot back31.png d9.png "31 documents back"
same_shot back32.png d8.png "32 documents back"
same_shot back33.png d8.png "the oldest document kept: Esc stays"
echo "navigation: ok"
