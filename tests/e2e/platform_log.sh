# Log channels: MIVORA_LOG and --verbose add detail lines on stderr, each beginning with its
# channel, and leave every other line, stdout and the status as they are without them.
source "$MIVORA_SOURCE_DIR/tests/e2e/flow_lib.bash"

stage_panels
printf '<#TITL=Menu#><#SELC=ART:ARTS/b.txt#>next<#ENDS#>\r\n<#SELC=URL:https://example.org/#>site<#ENDS#>\r\n' >stage/ARTS/menu.lg2
printf '<#TITL=B#>only row\r\n' >stage/ARTS/b.txt
pack
write_cfg
{
    echo "$START"
    printf '%s\n' 'move 20 84' 'frames 2' 'click 20 84' 'frames 2'
    printf '%s\n' 'move 20 68' 'frames 2' 'click 20 68'
    echo 'frames 4'
    echo 'tap 80'
    echo 'frames 2'
    echo 'key 88'
} >script.txt

# NAME [ENV=value] [-- ARGS]: stdout, stderr and status of one run in NAME.out, NAME.err, NAME.status.
run_as() {
    local name=$1 env=() args=()
    shift
    [ $# -gt 0 ] && [ "$1" != -- ] && { env=("$1"); shift; }
    [ $# -gt 0 ] && args=("$@")
    fresh_state
    set +e
    env "${env[@]}" "$REPLAY" script.txt "${args[@]}" >"$name.out" 2>"$name.err"
    echo $? >"$name.status"
    set -e
}

# What a run prints besides the detail lines of the channels it asked for.
without_detail() {
    grep -Ev "^($2): " "$1" || true
}

run_as plain
grep -qx 'replay: OPEN https://example.org/' plain.err || fail "no replay line: $(cat plain.err)"
grep -Eq '^(viewer|sound|data|setup): ' plain.err && fail "detail without asking: $(cat plain.err)"

run_as viewer MIVORA_LOG=viewer
grep -Eqx 'viewer: document ARTS/menu.lg2 opened, [0-9]+ rows' viewer.err ||
    fail "no line for the menu: $(cat viewer.err)"
grep -Eqx 'viewer: document ARTS/b.txt opened, [0-9]+ rows' viewer.err ||
    fail "no line for the document the link opened: $(cat viewer.err)"
grep -qx 'viewer: panel variant 0' viewer.err || fail "no line for P: $(cat viewer.err)"
grep -Eq '^(sound|data|setup): ' viewer.err && fail "other channels: $(cat viewer.err)"

run_as some 'MIVORA_LOG=sound,nonsense,data'
grep -qx 'sound: player silent' some.err || fail "no sound line: $(cat some.err)"
grep -Eq '^data: archive .*mivora.rs opened, [0-9]+ members$' some.err || fail "no data line: $(cat some.err)"
grep -q '^viewer: ' some.err && fail "viewer lines unasked: $(cat some.err)"

run_as verbose -- --verbose
for channel in viewer sound data setup; do
    grep -q "^$channel: " verbose.err || fail "--verbose printed nothing of $channel: $(cat verbose.err)"
done

# --help names each channel with what it tells, and no other.
"$REPLAY" script.txt -- --help >help.out 2>/dev/null || fail "--help failed"
for channel in viewer sound data setup; do
    grep -Eq "^ {20}$channel +[a-z]" help.out || fail "--help does not tell $channel: $(cat help.out)"
done
grep -Eq '^ {20}(app|flow|article|platform) ' help.out && fail "a channel with nothing to say: $(cat help.out)"
run_as silent MIVORA_LOG=app,flow,article,platform
without_detail silent.err 'viewer|sound|data|setup' | cmp -s silent.err - || fail "silent: detail lines"

for name in viewer some verbose; do
    cmp -s plain.out "$name.out" || fail "$name: stdout differs"
    cmp -s plain.status "$name.status" || fail "$name: status $(cat "$name.status")"
    without_detail "$name.err" 'viewer|sound|data|setup' | cmp -s plain.err - ||
        fail "$name: stderr differs besides the detail: $(diff plain.err "$name.err")"
done
echo ok
