# The find line: / or Ctrl+F, typed text, Enter to the next match after the place on screen
# (opened through the history as a link opens a document, the row brought into view, the match
# marked until the next key), F3 and Shift+F3, capitals folded within code page 437, "not
# found", Esc; F3 stays the scroll preset until a search has been made.
source "$MIVORA_SOURCE_DIR/tests/e2e/flow_lib.bash"

stage_panels
printf '<#TITL=Menu#><#SELC=ART:ARTS/b.txt#>open b<#ENDS#>\r\n<#SELC=ART:ARTS/c.txt#>open c<#ENDS#>\r\n' >stage/ARTS/menu.lg2
{
    printf '<#TITL=B#>'
    for ((i = 0; i < 100; i++)); do
        if [ $i = 50 ]; then printf 'row 50 NEEDLE here\r\n'; else printf 'row %d\r\n' $i; fi
    done
} >stage/ARTS/b.txt
printf '<#TITL=C#>first\r\nthe needle again\r\nsummer \x90T\x90\r\n' >stage/ARTS/c.txt
printf '<#TITL=Help#>help\r\n' >stage/ARTS/help.txt
pack
write_cfg

# inverted MARKED PLAIN X Y W H: the box of MARKED is PLAIN's inverted, and nothing else differs.
inverted() {
    paste -d' ' <(pixels "$1" "$3" "$4" "$5" "$6") <(pixels "$2" "$3" "$4" "$5" "$6") | python3 -c '
import sys
for line in sys.stdin:
    a, b = (bytes.fromhex(h) for h in line.split())
    if any(x + y != 255 for x, y in zip(a, b)):
        sys.exit(1)' || fail "$1: the box at $3,$4 is not $2's inverted"
    [ "$(differing "$1" "$2")" = $(($5 * $6)) ] || fail "$1 and $2 differ outside the box"
}

run find 'move 300 200' 'frames 2' 'shot menu.png' \
    'type /needle' 'frames 2' 'shot line.png' \
    'tap 13' 'frames 2' 'shot b-marked.png' \
    'tap 65' 'frames 2' 'shot b-plain.png' \
    'tap 114' 'frames 2' 'shot c-marked.png' \
    'tap 114 shift' 'frames 2' 'shot b-again.png' \
    'tap 27' 'frames 2' 'shot back1.png' \
    'tap 27' 'frames 2' 'shot back2.png' \
    'tap 27' 'frames 2' 'shot back3.png' \
    'tap 70 ctrl' 'frames 2' 'type été' 'tap 13' 'frames 2' 'shot ete.png' \
    'tap 65' 'frames 2' 'shot c-plain.png' \
    'type /zzz' 'frames 2' 'shot nf.png' 'tap 13' 'frames 2' 'shot nf-enter.png' \
    'tap 27' 'frames 2' 'shot closed.png' \
    'tap 114' 'frames 2' 'shot f3.png'
grep -q MESSAGEBOX err.txt && fail "unexpected message box: $(cat err.txt)"
# Only the title line changes while the line is open.
[ "$(differing menu.png line.png)" != 0 ] || fail "no find line"
[ "$(pixels menu.png 0 60 640 420 | md5sum)" = "$(pixels line.png 0 60 640 420 | md5sum)" ] ||
    fail "the find line changed more than the title box"
# b's row 50 two rows down the page (y 92), "NEEDLE" (bytes 7..12 of 8-pixel cells) marked;
# the next key unmarks.
inverted b-marked.png b-plain.png 56 92 48 16
# F3 goes on to c's needle ("the needle": bytes 4..9 of its second row, y 76..92).
inverted c-marked.png back1.png 32 76 48 16
same_shot b-marked.png b-again.png "Shift+F3 back to b's needle"
same_shot b-plain.png back2.png "Esc goes back through the documents the find opened"
same_shot menu.png back3.png "... to the menu"
# Capitals folded within the code page: "été" finds "ÉTÉ" (c's third row, bytes 7..9).
inverted ete.png c-plain.png 56 92 24 16
other_shot nf.png c-plain.png "not found"
same_shot nf.png nf-enter.png "Enter with nothing found keeps the line"
same_shot closed.png c-plain.png "Esc closes the line, and goes nowhere"
# F3 after the line is closed searches the last search again, here in vain.
same_shot f3.png nf.png "F3 with nothing to find says so in the title box"

# F3 before any search is the dissolve preset, as it always was: a page turns in steps.
run preset 'tap 114' 'frames 2' 'move 20 68' 'frames 2' 'click 20 68' 'frames 2' 'move 300 200' \
    'frames 2' 'tap 34' 'frames 3' 'shot dissolving.png' 'ms 3000' 'shot turned.png'
other_shot dissolving.png turned.png "F3 before a search: the page dissolves"
echo "find: ok"
