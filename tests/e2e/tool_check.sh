#!/bin/bash
# mivora-tool check: the sample issue checks clean, as an archive and as a folder; each broken
# copy of it reports its fault once, at the member and line where it starts, and only
# errors make the status 1; with --strict every fault does, and a clean issue stays 0.
set -euo pipefail
build=${MIVORA_BUILD_DIR:?}
tool=$build/mivora-tool
archive=$build/issue/mivora.rs
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

out=$("$tool" check "$archive") || { echo "sample archive: status $?: $out"; exit 1; }
[ -z "$out" ] || { echo "sample archive is not clean:"; echo "$out"; exit 1; }

# The sample unpacked, with its tunes beside the articles.
"$tool" unpack "$archive" "$work/sample"
cp "$build"/issue/Msx?.xm "$work/sample/"
out=$("$tool" check "$work/sample") || { echo "sample folder: status $?: $out"; exit 1; }
[ -z "$out" ] || { echo "sample folder is not clean:"; echo "$out"; exit 1; }
for issue in "$archive" "$work/sample"; do
    "$tool" check "$issue" --strict > /dev/null || { echo "$issue: check --strict: status $?"; exit 1; }
done
"$tool" new "$work/starter" > /dev/null
"$tool" check --strict "$work/starter" > "$work/out" || { echo "new's issue: check --strict: status $?"; cat "$work/out"; exit 1; }

help() { printf "$@" > ARTS/help.txt; }
fault() {  # fault SETUP EXPECTED: SETUP runs inside a fresh copy of the sample
    rm -rf "$work/case"
    cp -r "$work/sample" "$work/case"
    (cd "$work/case" && eval "$1")
    status=0
    "$tool" check "$work/case" > "$work/out" || status=$?
    cat "$work/out" >> "$work/said"
    count=$(grep -cxF -- "$2" "$work/out" || true)
    [ "$count" = 1 ] || { echo "case '$1': want once: $2"; cat "$work/out"; exit 1; }
    # By member, then line.
    sort -t: -k1,1 -k2,2n -s "$work/out" | cmp -s - "$work/out" || { echo "case '$1': not in order"; cat "$work/out"; exit 1; }
    want=0
    grep -q ': error: ' "$work/out" && want=1
    [ "$status" = "$want" ] || { echo "case '$1': status $status, want $want"; exit 1; }
    status=0
    "$tool" check --strict "$work/case" > /dev/null || status=$?
    [ "$status" = 1 ] || { echo "case '$1': check --strict: status $status, want 1"; exit 1; }
}

# Errors: what the reader would stop on.
# A case-insensitive Windows file system (make test-windows) keeps data/ in DATA/.
data=data
[ -n "${MIVORA_TEST_WINDOWS:-}" ] && data=DATA
fault 'rm DATA/panel0.png' 'DATA/panel0.png:1: error: missing member; the reader shows it full screen'
fault "rm $data/butt_2.dat" 'data/butt_2.dat:1: error: missing member; the reader loads it as a button highlight'
fault 'rm ARTS/help.txt' 'ARTS/help.txt:1: error: missing member; the reader opens it with the H key'
fault 'cp PICS/banner.png DATA/begcvr.png' 'DATA/begcvr.png:1: error: picture is 624 x 80, not 640 x 480'
fault 'cp PICS/cat.gif DATA/smap2.gif' 'DATA/smap2.gif:1: error: map is 160 x 120, not 640 x 480'
fault 'head -c 100 PICS/cat.gif > DATA/font1.fnt' 'DATA/font1.fnt:1: error: bitmap font is 100 bytes, not 4096'
fault 'help "a\r\nb <#TITL=open\r\n"' 'ARTS/help.txt:2: error: unterminated tag '"'"'<#TITL'"'"': no "#>" follows'
fault 'help "\r\n<#SELC=ART:ARTS/nope.txt#>x<#ENDS#>"' 'ARTS/help.txt:2: error: ART: target ARTS/nope.txt matches no member'
fault 'help "\r\n\r\n<#ICON=PICS/nope.png#>"' 'ARTS/help.txt:3: error: picture PICS/nope.png matches no member'
fault 'help "<#ICON=PICS/dot.bmp#>"; echo x > PICS/dot.bmp' 'ARTS/help.txt:1: error: picture PICS/dot.bmp: Unsupported Picture format !(GIF || PNG || JPG) [PICS/dot.bmp: the text after the first dot, "bmp", is not png, jpg or gif]'
fault 'help "<#ICON=PICS/a.png*PICS/bad.png*URL:https://a.example/#>"; cp PICS/rule.png PICS/a.png; echo x > PICS/bad.png' \
    'ARTS/help.txt:1: error: picture PICS/bad.png: PNG - format error ! [PICS/bad.png: not a PNG file]'
fault 'help "<#SELC=PMSX:none.xm#>x<#ENDS#>"' 'ARTS/help.txt:1: error: module none.xm: File not found (not in the folder of the issue)'
fault 'echo noise > Msx1.xm' 'Msx1.xm:1: error: module Msx1.xm: Unknown file format (neither back end loads it)'
fault 'mkdir Arts; cp ARTS/edit.txt Arts/Edit.txt' \
    'Arts/Edit.txt:1: error: name equals that of member ARTS/edit.txt; the reader finds only that one'

# Warnings: what the reader would show wrong.
fault 'help "\r\n%0100d\r\n" 0' 'ARTS/help.txt:2: warning: row is 168 pixels wider than its column (632)'
fault 'help "<#TWOC#>%040d\r\n" 0' 'ARTS/help.txt:1: warning: row is 8 pixels wider than its column (312)'
fault 'help "x\r\n<#FTNM=Comic Sans MS#>x"' "ARTS/help.txt:2: warning: face 'Comic Sans MS' falls back to $(fc-match -f '%{family[0]}' 'Comic Sans MS')"
fault 'help "x\r\n  <#BOLD#>"' "ARTS/help.txt:2: warning: '<#BO' is not a tag; the reader shows it as text"
fault "head -c 20 $data/butt_3.dat > cut; mv cut $data/butt_3.dat" \
    "data/butt_3.dat:1: warning: highlight holds 10 pixels; button 3 of DATA/smap.gif has $(python3 - "$work/sample/$data/butt_3.dat" <<'PY'
import os, sys
print(os.path.getsize(sys.argv[1]) // 2)
PY
) in rows 395 to 479"
fault 'echo text > ARTS/extra.txt' 'ARTS/extra.txt:1: warning: no link reaches this article'
fault 'help "<#SELC=URL:www.example.com#>x<#ENDS#>"' 'ARTS/help.txt:1: warning: malformed URL: www.example.com'
# Links the web edition writes as text: any scheme but http:, https: and mailto:, whatever its
# case and whatever blanks or control bytes stand before it.
web='is not an http:, https: or mailto: address; the web edition shows it as plain text'
fault 'help "<#SELC=URL:JavaScript:alert(1)#>x<#ENDS#>"' "ARTS/help.txt:1: warning: URL 'JavaScript:alert(1)' $web"
fault 'help "x\r\n<#SELC=URL:\001 data:text/html,x#>x<#ENDS#>"' "ARTS/help.txt:2: warning: URL '? data:text/html,x' $web"
fault 'help "<#ICON=PICS/cat.gif*PICS/cath.gif*URL:file:///etc/passwd#>"' "ARTS/help.txt:1: warning: URL 'file:///etc/passwd' $web"
fault 'help "<#SELC=mailto:nobody?subject=Hi there#>x<#ENDS#>"' 'ARTS/help.txt:1: warning: malformed mail address: mailto:nobody?subject=Hi there'
history='the reader keeps the 32 most recent documents'
ring='for i in 1 2 3; do printf "x\r\n<#SELC=ART:arts\\\\c$((i % 3 + 1)).txt#>on<#ENDS#>\r\n" > ARTS/c$i.txt; done'
fault 'help "<#SELC=ART:ARTS/c1.txt#>on<#ENDS#>"; '"$ring" \
    "ARTS/c3.txt:2: warning: ART: links go round (ARTS/c1.txt -> ARTS/c2.txt -> ARTS/c3.txt -> ARTS/c1.txt); $history, so after 32 steps round Esc no longer leads back to where the reader came in"
# A straight chain from the help page: the 33rd document is past what Esc leads back through.
fault 'help "<#SELC=ART:ARTS/c1.txt#>on<#ENDS#>"; for i in $(seq 1 40); do printf "x\r\n<#SELC=ART:ARTS/c$((i + 1)).txt#>on<#ENDS#>\r\n" > ARTS/c$i.txt; done; printf "end\r\n" > ARTS/c41.txt' \
    "ARTS/c31.txt:2: warning: ART: links lead 33 documents deep (ARTS/menu.lg2 -> ARTS/help.txt -> ARTS/c1.txt -> ARTS/c2.txt -> ARTS/c3.txt -> ARTS/c4.txt -> ARTS/c5.txt -> ARTS/c6.txt -> ... (18 more) -> ARTS/c25.txt -> ARTS/c26.txt -> ARTS/c27.txt -> ARTS/c28.txt -> ARTS/c29.txt -> ARTS/c30.txt -> ARTS/c31.txt -> ARTS/c32.txt); $history, so from the last one Esc no longer leads back to ARTS/menu.lg2"
# Tags the reader reads otherwise than they look: not closed on their line, colours, sizes and
# style words it does not take as written, unknown words, justification never ended, a title
# longer than its box; UTF-8 text.
fault 'help "a <#COLR=FF0000 b\r\n<#ICON=PICS/cat.gif#>c\r\n"' \
    'ARTS/help.txt:1: warning: tag '"'"'<#COLR'"'"' has no "#>" on its line; the reader reads on to the "#>" on line 2, and the text in between does not show'
fault 'help "x\r\n<#COLR=FFF#>blue"' "ARTS/help.txt:2: warning: COLR 'FFF' is not six hex digits (RRGGBB); the reader shows 000FFF"
fault 'help "<#COLR=red#>x"' "ARTS/help.txt:1: warning: COLR 'red' is not six hex digits (RRGGBB); the reader ignores it and keeps 808080"
fault 'help "<#COLR=E0D8C4#>x\r\n<#COLR=GGHHII#>y"' "ARTS/help.txt:2: warning: COLR 'GGHHII' is not six hex digits (RRGGBB); the reader ignores it and keeps E0D8C4"
fault 'help "<#FTSZ=9, 2000#>x"' "ARTS/help.txt:1: warning: FTSZ '9, 2000': line height 2000 is out of range (1 to 335; the page is 336 rows high)"
fault 'help "<#FTSZ=-5, 16#>x"' "ARTS/help.txt:1: warning: FTSZ '-5, 16': width -5 is out of range (0 to 100; 0 is the face's own width)"
fault 'help "<#FTSZ=abc#>x"' "ARTS/help.txt:1: warning: FTSZ 'abc' is not 'WIDTH, HEIGHT' in whole pixels; the reader keeps width 8 and line height 16"
fault 'help "<#FTSZ=08, 18#>x"' "ARTS/help.txt:1: warning: FTSZ '08, 18' is not 'WIDTH, HEIGHT' in whole pixels; the reader reads width 0 and keeps line height 16 (a number with a leading 0 is octal)"
fault 'help "<#FTPE=BLOD#>x"' "ARTS/help.txt:1: warning: FTPE 'BLOD' is no style word (NORM, BOLD, ITAL, UNDE, UNBO, ITBO, IUBO and BITS); the reader keeps the style in force"
fault 'help "<#JUSX#>x"' "ARTS/help.txt:1: warning: tag word 'JUSX' is unknown (the reader knows JUST and JEND); the tag is removed and does nothing"
fault 'help "<#COLOR=FF0000#>x"' "ARTS/help.txt:1: warning: tag word 'COLO' is unknown (the reader knows COLR); the tag is removed and does nothing"
fault 'help "x\r\n<#JUST#>a b\r\n<#JEND#>c\r\n<#JUST#>d e\r\n"' 'ARTS/help.txt:4: warning: JUST is not ended by JEND; every row from here to the end is justified'
fault 'help "<#TITL=%070d#>x" 0' "ARTS/help.txt:1: warning: title is 70 characters; the title box shows 62 and cuts '00000000'"
fault 'help "plain\r\ncaf\303\251\r\n"' "ARTS/help.txt:2: warning: text is UTF-8; the reader reads code page 437 and shows 'é' as '├⌐' (pack --cp437 converts it)"
# What the page shows wrong: pictures past their column or over text, links out at the
# page-turning edges (a click left of x 10 or right of x 530 also turns the page), tabs,
# carriage returns without a line feed.
fault 'help "<#ICON=PICS/w.png#>"; convert -size 900x10 xc:red PICS/w.png' \
    "ARTS/help.txt:1: warning: picture PICS/w.png (900 x 10) reaches x 900, past its column (632); the reader cuts it at the screen's edge: make it at most 632 pixels wide"
fault 'help "<#TWOC#>%08d<#ICON=PICS/w.png#>" 0; convert -size 300x10 xc:red PICS/w.png' \
    "ARTS/help.txt:1: warning: picture PICS/w.png (300 x 10) reaches x 364, past its column (312); the reader draws it over the other column: make it at most 248 pixels wide or place it further left"
fault 'help "<#HALF#><#ICON=PICS/w.png#>"; convert -size 400x10 xc:red PICS/w.png' \
    "ARTS/help.txt:1: warning: picture PICS/w.png (400 x 10) reaches x 400, past its column (312); in the half view the reader draws it over the other half: make it at most 312 pixels wide"
fault 'help "<#ICON=PICS/cat.gif#>\r\n\r\n    under the cat\r\n"' \
    'ARTS/help.txt:1: warning: picture PICS/cat.gif (160 x 120) is drawn over the text of line 3 (pictures are drawn over the text); it takes 7 rows of 16 pixels below its own line: leave them empty from x 0 to 160'
fault 'help "<#ICON=PICS/cat.gif#>beside it\r\n"' \
    'ARTS/help.txt:1: warning: picture PICS/cat.gif (160 x 120) is drawn over the text after it on its line (pictures are drawn over the text): start that text right of x 160'
fault 'help "x\r\n%070d<#SELC=ART:ARTS/edit.txt#>edit<#ENDS#>" 0' \
    'ARTS/help.txt:2: warning: link '"'"'edit'"'"' reaches x 592; a click on it right of x 530 turns the page on as well as following it: end it at x 531 or further left'
fault 'help "<#SELC=ART:ARTS/edit.txt#>edit<#ENDS#>"' \
    'ARTS/help.txt:1: warning: link '"'"'edit'"'"' starts at x 0; a click on it left of x 10 turns the page back as well as following it: start it at x 9 or further right'
# Blanks inside the link are the link's too, and its segments on a row (a colour change) make
# one box: the mouse is on it wherever one of them is.
fault 'help "<#SELC=ART:ARTS/edit.txt#>  edit<#ENDS#>"' \
    'ARTS/help.txt:1: warning: link '"'"'edit'"'"' starts at x 0; a click on it left of x 10 turns the page back as well as following it: start it at x 9 or further right'
fault 'help "<#SELC=ART:ARTS/edit.txt#>  <#ENDS#>x"' \
    'ARTS/help.txt:1: warning: link '"'"'  '"'"' starts at x 0; a click on it left of x 10 turns the page back as well as following it: start it at x 9 or further right'
fault 'help "x\r\n%064d<#SELC=ART:ARTS/edit.txt#>e<#COLR=FF0000#>dit<#ENDS#>" 0' \
    'ARTS/help.txt:2: warning: link '"'"'edit'"'"' reaches x 544; a click on it right of x 530 turns the page on as well as following it: end it at x 531 or further left'
fault 'help "x\r\n%064d<#SELC=ART:ARTS/edit.txt#>e      <#ENDS#>" 0' \
    'ARTS/help.txt:2: warning: link '"'"'e'"'"' reaches x 568; a click on it right of x 530 turns the page on as well as following it: end it at x 531 or further left'
fault 'help "%050d<#ICON=PICS/cat.gif*PICS/cath.gif*ART:ARTS/edit.txt#>" 0' \
    'ARTS/help.txt:1: warning: picture PICS/cat.gif (a link) reaches x 560; a click on it right of x 530 turns the page on as well as following it: end it at x 531 or further left'
fault 'help "x\r\na\tb\r\n"' \
    "ARTS/help.txt:2: warning: tab at column 2; the reader shows a tab as '○', one character, not a jump to a tab stop: indent with spaces"
fault 'help "one\rtwo\r\n"' \
    "ARTS/help.txt:1: warning: a carriage return without a line feed; the reader ends no row there and shows it as '♪', so the lines run together: save with CR LF or LF line ends"
# UTF-8 with a character code page 437 lacks, neighbours aside: the advice says so, and each
# such character is named by line and column.
fault 'help "\342\200\234caf\303\251\342\200\235\r\nthe \342\202\254 sign\r\n"' \
    "ARTS/help.txt:1: warning: text is UTF-8; the reader reads code page 437 and shows '“' as 'ΓÇ£' (pack --cp437 converts it once the 1 character code page 437 lacks is replaced)"
fault 'help "x\r\nthe \342\202\254 sign\r\n"' \
    "ARTS/help.txt:2: warning: column 5: '€' has no place in code page 437, nor a neighbour there; pack --cp437 stops at it: write it otherwise"
# Every finding at its own line: a picture's link after a text link of the same command, a
# picture named in the text before its tag.
fault 'help "<#SELC=PMSX:none.xm#>x<#ENDS#>\r\n  <#ICON=PICS/cat.gif*PICS/cath.gif*PMSX:none.xm#>"' \
    'ARTS/help.txt:2: error: module none.xm: File not found (not in the folder of the issue)'
fault 'help "PICS/nope.png\r\n<#ICON=PICS/nope.png#>"' 'ARTS/help.txt:2: error: picture PICS/nope.png matches no member'
fault 'help "x\r\n<#FTNM=Comic Sans MS#> is the face\r\n<#FTNM=Comic Sans MS#>x"' \
    "ARTS/help.txt:2: warning: face 'Comic Sans MS' falls back to $(fc-match -f '%{family[0]}' 'Comic Sans MS')"
# A name one letter from a member's.
fault 'help "  <#SELC=ART:ARTS/halp.txt#>x<#ENDS#>"' 'ARTS/help.txt:1: error: ART: target ARTS/halp.txt matches no member; did you mean ARTS/help.txt?'
fault 'help "  <#SELC=ART:ARTS/hlep.txt#>x<#ENDS#>"' 'ARTS/help.txt:1: error: ART: target ARTS/hlep.txt matches no member; did you mean ARTS/help.txt?'
fault 'help "<#ICON=PICS/kat.gif#>"' 'ARTS/help.txt:1: error: picture PICS/kat.gif matches no member; did you mean PICS/cat.gif?'
# The articles a document with an error links to: that document is named.
fault 'help "  <#SELC=ART:ARTS/extra.txt#>x<#ENDS#>\r\n<#TITL=open"; echo text > ARTS/extra.txt' \
    'ARTS/extra.txt:1: warning: the links to this article are in ARTS/help.txt, which has an error; the reader reaches it once that is mended'

# Ways back are no rounds: to the help page, to the contents, to the document the reader came
# from.
quiet() {  # quiet SETUP TEXT: TEXT is in no line of the check of a fresh copy after SETUP
    rm -rf "$work/case"
    cp -r "$work/sample" "$work/case"
    (cd "$work/case" && eval "$1")
    "$tool" check "$work/case" > "$work/out" || true
    ! grep -qF -- "$2" "$work/out" || { echo "case '$1': want no: $2"; cat "$work/out"; exit 1; }
}
quiet 'help "  <#SELC=ART:ARTS/edit.txt#>x<#ENDS#>"; printf "  <#SELC=ART:ARTS/help.txt#>help<#ENDS#>\r\n" >> ARTS/edit.txt' 'links go round'
quiet 'printf "  <#SELC=ART:ARTS/menu.lg2#>contents<#ENDS#>\r\n" >> ARTS/edit.txt' 'links go round'
quiet 'help "  <#SELC=ART:ARTS/c1.txt#>on<#ENDS#>"; printf "  <#SELC=ART:ARTS/c2.txt#>on<#ENDS#>\r\n" > ARTS/c1.txt; printf "  <#SELC=ART:ARTS/c1.txt#>back<#ENDS#>\r\n" > ARTS/c2.txt' 'links go round'
quiet 'help "  <#SELC=ART:ARTS/extra.txt#>x<#ENDS#>\r\n<#TITL=open"; echo text > ARTS/extra.txt' 'no link reaches'

# An article no link reaches is checked all the same.
fault 'printf "x\r\n<#TITL=open" > ARTS/extra.txt' 'ARTS/extra.txt:2: error: unterminated tag '"'"'<#TITL'"'"': no "#>" follows'

# Pictures: one larger than 8 screens of 640 x 480, and a document whose pictures together pass
# 64 screens, named at the picture that passes it (a picture named twice counts once).
fault 'help "\r\n<#ICON=PICS/big.png#>"; convert -size 1601x1536 xc:red PICS/big.png' \
    'ARTS/help.txt:2: error: picture PICS/big.png: Picture too large ! [PICS/big.png: 1601 x 1536 is more than 2457600 pixels (8 screens of 640 x 480)]'
fault 'convert -size 1600x1536 xc:red PICS/m1.png; for i in 2 3 4 5 6 7 8 9; do cp PICS/m1.png PICS/m$i.png; done
       help "<#ICON=PICS/m1.png#><#ICON=PICS/m1.png#>\r\n<#ICON=PICS/m2.png#><#ICON=PICS/m3.png#><#ICON=PICS/m4.png#><#ICON=PICS/m5.png#><#ICON=PICS/m6.png#><#ICON=PICS/m7.png#><#ICON=PICS/m8.png#>\r\n<#ICON=PICS/m9.png#>"' \
    "ARTS/help.txt:3: error: picture PICS/m9.png: Too many pictures in one document ! [PICS/m9.png: with it the document's pictures hold 22118400 pixels, more than 19660800 (64 screens of 640 x 480)]"

# Member names: a '..' part, a leading slash, control bytes (written as \xHH, as everywhere in
# the check's lines).
# A name with "\" or a control byte in it is no file name on Windows (make test-windows).
if [ -z "${MIVORA_TEST_WINDOWS:-}" ]; then
    fault 'printf "x\r\n" > "ARTS\\..\\..\\up.txt"' \
        "ARTS\\..\\..\\up.txt:1: warning: name has a '..' part; unpacked by name, it would land outside the folder"
    fault 'printf "x\r\n" > "$(printf "ARTS/bell\a.txt")"' \
        'ARTS/bell\x07.txt:1: warning: name holds control bytes; a terminal that shows it may take them as commands'
fi
python3 - "$work/names.rs" <<'PY'
import struct, sys
with open(sys.argv[1], 'wb') as f:
    for name in [b'/etc/passwd', b'\\root.txt', b'ok/..', b'\x1b[2Jclear']:
        f.write(struct.pack('<i', 0x666) + name.ljust(257, b'\0') + struct.pack('<iii', 1, 1, 0) + b'x')
PY
"$tool" check "$work/names.rs" > "$work/out" || true
cat "$work/out" >> "$work/said"
for line in "/etc/passwd:1: warning: name starts with '/'; unpacked by name, it would be written from the root of the disk" \
    "\\root.txt:1: warning: name starts with '\\'; unpacked by name, it would be written from the root of the disk" \
    "ok/..:1: warning: name has a '..' part; unpacked by name, it would land outside the folder" \
    '\x1b[2Jclear:1: warning: name holds control bytes; a terminal that shows it may take them as commands'; do
    grep -qxF -- "$line" "$work/out" || { echo "names: want: $line"; cat "$work/out"; exit 1; }
done
! grep -q $'\x1b' "$work/out" || { echo "names: an escape byte reached the output"; exit 1; }

# 20000 articles in a chain, the last linking back to the first: the check's time grows with the
# members (not their square) and the walk for rounds keeps its own stack, so a 4 MB one does.
mkdir -p "$work/chain/ARTS"
(
    cd "$work/chain/ARTS"
    printf '<#SELC=ART:ARTS/d1.txt#>start<#ENDS#>\r\n' > menu.lg2
    printf 'help\r\n' > help.txt
    for ((i = 1; i < 20000; i++)); do printf '<#SELC=ART:ARTS/d%d.txt#>next<#ENDS#>\r\n' $((i + 1)) > d$i.txt; done
    printf '<#SELC=ART:ARTS/d1.txt#>again<#ENDS#>\r\n' > d20000.txt
)
"$tool" pack "$work/chain" "$work/chain.rs"
status=0
(ulimit -s 4096 && "$tool" check "$work/chain.rs" > "$work/out") || status=$?
cat "$work/out" >> "$work/said"
[ "$status" = 1 ] || { echo "chain: status $status, want 1 (the panels are missing)"; exit 1; }
round="ARTS/d20000.txt:1: warning: ART: links go round (ARTS/d1.txt -> ARTS/d2.txt -> ARTS/d3.txt -> ARTS/d4.txt -> ARTS/d5.txt -> ARTS/d6.txt -> ARTS/d7.txt -> ARTS/d8.txt -> ... (19985 more) -> ARTS/d19994.txt -> ARTS/d19995.txt -> ARTS/d19996.txt -> ARTS/d19997.txt -> ARTS/d19998.txt -> ARTS/d19999.txt -> ARTS/d20000.txt -> ARTS/d1.txt); $history, so after 32 steps round Esc no longer leads back to where the reader came in"
grep -qxF -- "$round" "$work/out" || { echo "chain: no round"; grep round "$work/out"; exit 1; }
grep -qF 'ARTS/d32.txt:1: warning: ART: links lead 33 documents deep (ARTS/menu.lg2 -> ARTS/d1.txt' "$work/out" ||
    { echo "chain: not too deep"; head "$work/out"; exit 1; }
! grep -q 'no link reaches' "$work/out" || { echo "chain: an article not reached"; exit 1; }
# Paths and causes: an empty folder, one with nothing but what an issue leaves out, a missing
# path, a folder where an archive belongs.
mkdir "$work/empty" "$work/left"
touch "$work/left/.notes" "$work/left/a.txt~"
refused() {  # refused WANT COMMAND...: status 1 and WANT on stderr
    local want=$1
    shift
    status=0
    "$@" > "$work/out" 2> "$work/err" || status=$?
    [ "$status" = 1 ] && grep -qxF -- "$want" "$work/err" || { echo "$*: want status 1 and: $want"; cat "$work/out" "$work/err"; exit 1; }
}
refused "mivora-tool: No files to pack ! [$work/empty: an empty folder]" "$tool" check "$work/empty"
refused "mivora-tool: No files to pack ! [$work/left: the folder holds only files an issue leaves out (dot files, editors' backups, the tunes Msx0.xm-Msx9.xm)]" "$tool" check "$work/left"
refused "mivora-tool: $work/nothing: no such file or folder" "$tool" check "$work/nothing"
refused "mivora-tool: Cannot open resource file ! [$work/empty: a folder, not an archive (mivora-tool pack makes one of it)]" "$tool" list "$work/empty"

# What pack leaves out, check leaves out too: an editor's swap file is no article.
rm -rf "$work/case"
cp -r "$work/sample" "$work/case"
printf 'swap' > "$work/case/ARTS/.help.txt.swp"
printf 'old' > "$work/case/ARTS/help.txt~"
mkdir "$work/case/.git" && printf 'git' > "$work/case/.git/HEAD"
out=$("$tool" check "$work/case") || { echo "left out: status $?: $out"; exit 1; }
[ -z "$out" ] || { echo "left out: not clean:"; echo "$out"; exit 1; }
"$tool" pack "$work/case" "$work/case.rs" 2> "$work/err"
if [ -n "${MIVORA_TEST_WINDOWS:-}" ]; then
    # data/ is packed as DATA/ there: the same members under other capitals.
    [ "$("$tool" list "$work/case.rs" | tr a-z A-Z | sort)" = "$("$tool" list "$archive" | tr a-z A-Z | sort)" ] ||
        { echo "left out: not the sample's members"; exit 1; }
else
    cmp -s "$work/case.rs" "$archive" || { echo "left out: not the sample's archive"; exit 1; }
fi
for line in "left out $work/case/.git/: a dot file or folder" "left out $work/case/ARTS/.help.txt.swp: a dot file or folder" \
    "left out $work/case/ARTS/help.txt~: an editor's backup" "left out $work/case/Msx0.xm: a tune, played from beside the archive"; do
    grep -qxF "mivora-tool: $line" "$work/err" || { echo "pack: want: $line"; cat "$work/err"; exit 1; }
done

# pack --cp437: UTF-8 documents become code page 437, an editor's typography its neighbours
# there; a character with neither is named by its line and column, and nothing is written.
# html and publish read a folder the same way.
printf 'caf\303\251 \342\224\200 \342\200\234Hi\342\200\235 \342\200\223 \342\200\246\302\240x\r\n' > "$work/case/ARTS/help.txt"
"$tool" pack "$work/case" "$work/cp.rs" --cp437 2> "$work/err"
grep -qxF 'mivora-tool: ARTS/help.txt: UTF-8 converted to code page 437' "$work/err" || { echo "cp437: not said"; cat "$work/err"; exit 1; }
[ "$("$tool" extract "$work/cp.rs" ARTS/help.txt)" = "$(printf 'caf\202 \304 "Hi" - ... x\r')" ] ||
    { echo "cp437: not converted"; "$tool" extract "$work/cp.rs" ARTS/help.txt | od -An -c; exit 1; }
"$tool" html "$work/case" "$work/cp-html" --cp437 2> "$work/err" > /dev/null || { echo "html --cp437: status $?"; cat "$work/err"; exit 1; }
grep -qF 'café ─ &quot;Hi&quot; - ... x<' "$work/cp-html/arts-help.txt.html" ||
    { echo "html --cp437: not converted"; grep -i 'caf' "$work/cp-html/arts-help.txt.html"; exit 1; }
printf 'ok\r\nthe \342\202\254 sign\r\n' > "$work/case/ARTS/help.txt"
refused "mivora-tool: Character not in code page 437 ! [ARTS/help.txt:2: column 5: '€' has no place in it]" \
    "$tool" pack "$work/case" "$work/none.rs" --cp437
[ ! -e "$work/none.rs" ] || { echo "cp437: an archive was written"; exit 1; }
# Every line the cases made is one of check's table, and the guide holds that table as it is.
"$tool" check --messages > "$work/messages.md"
python3 - "$work/messages.md" "$work/said" <<'PY' || exit 1
import re, sys
patterns = []
for row in open(sys.argv[1], encoding='utf-8').read().splitlines()[2:]:
    kind, text = re.match(r'\| (error|warning) \| `(.*)` \| ', row).groups()
    text = text.replace('\\|', '|')
    reader = re.fullmatch(r'<[^>]*>', text) is not None
    parts = re.split(r'(<[^<>#][^<>]*>)', text)
    regex = ''.join('.*' if p.startswith('<') and p.endswith('>') and i % 2 else re.escape(p) for i, p in enumerate(parts))
    patterns.append((kind, reader, re.compile(regex)))
bad = []
for line in open(sys.argv[2], encoding='utf-8', errors='replace').read().splitlines():
    kind, text = re.match(r'.*?:\d+: (error|warning): (.*)', line).groups()
    # The reader's own messages stand for any error it would stop on.
    if not any(k == kind and (not r or kind == 'error') and p.fullmatch(text) for k, r, p in patterns):
        bad.append(line)
if bad:
    print("lines check's table does not hold:", *bad, sep='\n')
    sys.exit(1)
PY
guide=$MIVORA_SOURCE_DIR/docs/authoring.md
sed -n '/^<!-- mivora-tool check --messages -->$/,/^<!-- end of mivora-tool check --messages -->$/p' "$guide" | sed '1d;$d' |
    cmp -s - "$work/messages.md" || { echo "docs/authoring.md does not hold check's table as mivora-tool check --messages writes it"; exit 1; }
echo "check: all cases pass"
