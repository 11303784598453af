# The reading place kept between runs: the document on screen, its row and the history back
# to the menu, per issue (known by its archive's bytes); --from-start; places that cannot be
# trusted are ignored; a run killed between two documents leaves a place to resume from.
source "$MIVORA_SOURCE_DIR/tests/e2e/flow_lib.bash"

stage_panels
printf '<#TITL=Menu#><#SELC=ART:ARTS/a.txt#>open a<#ENDS#>\r\n<#SELC=ART:ARTS/broken.txt#>broken<#ENDS#>\r\n' >stage/ARTS/menu.lg2
printf '<#TITL=A#><#SELC=ART:ARTS/b.txt#>open b<#ENDS#>\r\n' >stage/ARTS/a.txt
rows_doc 100 '<#TITL=B#>' stage/ARTS/b.txt
# Scanned and linked, but its picture is missing: it stops the reader when laid out.
printf '<#TITL=Broken#><#ICON=PICS/none.png#>x\r\n' >stage/ARTS/broken.txt
printf '<#TITL=Help#>help\r\n' >stage/ARTS/help.txt
pack
write_cfg

# Menu -> a -> b, three rows down: the place is b at row 3 with a and the menu behind it.
OPEN_B="$START
move 20 68
frames 2
click 20 68
frames 2
click 20 68
frames 2"
READ="$OPEN_B
shot b0.png
tap 40
tap 40
tap 40
frames 2
move 300 200
frames 2
shot b3.png"
# The next run: where it starts, then Esc twice.
BACK="$START
move 300 200
frames 2
shot start.png
tap 27
frames 2
shot back1.png
tap 27
frames 2
shot back2.png
tap 88"

# run_in STATE NAME SCRIPT [ARGS...]: a run whose reading place is kept in STATE.
run_in() {
    printf '%s\n' "$3" >"$2.txt"
    set +e
    XDG_STATE_HOME=$1 "$REPLAY" "$2.txt" -- "${@:4}" >out.txt 2>err.txt
    STATUS=$?
    set -e
    expect_status 0
    grep -q 'MESSAGEBOX\|cannot keep' err.txt && fail "$2: $(cat err.txt)"
    return 0
}

# ---- Two runs sharing one state folder ------------------------------------------------------
run_in "$WORK/s1" read "$READ
tap 88"
ls "$WORK"/s1/mivora/*.place >/dev/null || fail "no place kept: $(find "$WORK/s1")"
run_in "$WORK/s1" back "$BACK"
same_shot b3.png start.png "the next run starts where the last one stopped"
cp back1.png a.png
cp back2.png menu.png
other_shot a.png menu.png "a and the menu"
# The reference for a: a run from the start.
run_in "$WORK/fresh" ref "$START
move 20 68
frames 2
click 20 68
frames 2
move 300 200
frames 2
shot ref-a.png
tap 27
frames 2
shot ref-menu.png
tap 88"
same_shot ref-a.png a.png "Esc goes back through the same history"
same_shot ref-menu.png menu.png "... to the menu"

# --from-start: the menu; the place is still kept (now the menu's).
run_in "$WORK/s1" from-start "$BACK" --from-start
same_shot menu.png start.png "--from-start opens the menu"
run_in "$WORK/s1" after "$BACK"
same_shot menu.png start.png "the menu was the last place"

# ---- The issue is its bytes -----------------------------------------------------------------
run_in "$WORK/s2" read "$READ
tap 88"
mkdir -p moved
cp mivora.rs moved/renamed.rs
cp mivora.cfg moved/
run_in "$WORK/s2" moved "$BACK" moved/renamed.rs
same_shot b3.png start.png "a copied issue under another name resumes"
cp -r "$WORK/s2" "$WORK/s3"
printf '<#TITL=Help#>help, edited\r\n' >stage/ARTS/help.txt
pack
run_in "$WORK/s3" edited "$BACK"
same_shot menu.png start.png "an edited issue starts afresh"
printf '<#TITL=Help#>help\r\n' >stage/ARTS/help.txt
pack

# ---- Places that are not to be trusted --------------------------------------------------------
place=$(ls "$WORK"/s2/mivora/*.place)
header='mivora reading place 1'
echo "victim" >victim.txt
cases=(
    "garbage|$(head -c 300 /dev/urandom | base64)"
    "no header|0 ARTS/menu.lg2"
    "outside the links|$header
0 DATA/begcvr.png"
    "a path out|$header
0 ../../../etc/passwd"
    "does not lay out|$header
0 ARTS/menu.lg2
0 ARTS/broken.txt"
    "bad row|$header
-3 ARTS/a.txt"
    "cut short|$header
0 ARTS/menu.lg2
3 ARTS/b"
    "too long|$header
$(for i in $(seq 40); do echo '0 ARTS/a.txt'; done)"
    "huge|$header
$(head -c 100000 /dev/zero | tr '\0' x)"
)
for c in "${cases[@]}"; do
    name=${c%%|*}
    rm -f "$place"
    printf '%s\n' "${c#*|}" >"$place"
    run_in "$WORK/s2" "untrusted" "$BACK"
    same_shot menu.png start.png "$name: the menu"
done
# A link planted at the place file is replaced, never written through.
rm -f "$place"
ln -s "$WORK/victim.txt" "$place"
run_in "$WORK/s2" link "$READ
tap 88"
[ "$(cat victim.txt)" = victim ] || fail "written through a link"
[ -f "$place" ] && [ ! -L "$place" ] || fail "the link is still there"

# ---- The live preview keeps no place ----------------------------------------------------------
# (The preview opens on the menu, with no launcher and no cover.)
printf 'frames 2\ntap 88\n' >preview.txt
cfg_write stage/mivora.cfg "${QUIET_CFG[@]}"
XDG_STATE_HOME=$WORK/s4 "$REPLAY" preview.txt -- --preview stage >out.txt 2>err.txt || fail "preview: $(cat err.txt)"
[ ! -e "$WORK/s4" ] || fail "the preview kept a place: $(find "$WORK/s4")"

# ---- Killed between two documents ---------------------------------------------------------------
# The run stops in a FIFO shot right after b was opened and scrolled; it is killed there, and
# so loses the rows moved since b was opened.
rm -rf "$WORK/s5"
mkfifo sync.png
printf '%s\ntap 40\nframes 2\nshot sync.png\nms 100000\n' "$OPEN_B" >killed.txt
XDG_STATE_HOME=$WORK/s5 "$REPLAY" killed.txt >out.txt 2>err.txt &
pid=$!
cat sync.png >/dev/null
kill -9 "$pid"
wait "$pid" 2>/dev/null || true
run_in "$WORK/s5" after-kill "$BACK"
same_shot b0.png start.png "after the kill: b as it was opened"
same_shot ref-a.png back1.png "after the kill: Esc to a"
same_shot ref-menu.png back2.png "after the kill: Esc to the menu"
echo "resume: ok"
