# Shared by the flow_*.sh end-to-end scripts: a scratch directory with an archive made of the
# sample issue's panel members and the documents each script writes, settings, and helpers
# that read the shots.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.bash"

TOOL="$MIVORA_BUILD_DIR/mivora-tool"
REPLAY="$MIVORA_BUILD_DIR/mivora-replay"
ISSUE="$MIVORA_BUILD_DIR/issue/mivora.rs"

WORK=$(mktemp -d /tmp/mivora-flow-XXXXXX)
trap '[ -n "${KEEP:-}" ] || rm -rf "$WORK"' EXIT
cd "$WORK"

# The panels, maps, highlights, font and covers of the sample issue; documents come from
# stage/ARTS, written by the script.
stage_panels() {
    mkdir -p stage/DATA stage/data stage/ARTS
    local m
    for m in $("$TOOL" list "$ISSUE" | cut -f1 | grep -E '^(DATA|data)/'); do
        "$TOOL" extract "$ISSUE" "$m" "stage/$m"
    done
}

# The menu of flow_input and flow_replay_stress: links to the help and to both panels on its
# first row, "to help" at x 0..56 ($HELP_LINK), "v0" at 64..80 ($V0_LINK), "v1" at 88..104
# ($V1_LINK) in 8-pixel cells, then 99 rows; the help is one line.
stage_links_menu() {
    local i
    {
        printf '<#TITL=Rows#><#SELC=ART:ARTS/help.txt#>to help<#ENDS#> <#SELC=PANEL_V0#>v0<#ENDS#> <#SELC=PANEL_V1#>v1<#ENDS#>\r\n'
        for ((i = 1; i < 100; i++)); do printf 'row %d\r\n' "$i"; done
    } >stage/ARTS/menu.lg2
    printf '<#TITL=Help#>help text\r\n' >stage/ARTS/help.txt
    HELP_LINK='20 68'
    V0_LINK='70 68'
    V1_LINK='94 68'
}

pack() {
    "$TOOL" pack stage mivora.rs >/dev/null
}

# A document of N rows "row 0" .. "row N-1" in the default 8 x 16 font, after optional tags.
rows_doc() {
    local n=$1 tags=${2:-} i
    {
        printf '%s' "$tags"
        for ((i = 0; i < n; i++)); do printf 'row %d\r\n' "$i"; done
    } >"$3"
}

# Rows "row FIRST" .. "row LAST-1" after optional tags: a document that starts where another
# one scrolled to looks exactly like it there.
rows_from() {
    local first=$1 last=$2 tags=$3 i
    {
        printf '%s' "$tags"
        for ((i = first; i < last; i++)); do printf 'row %d\r\n' "$i"; done
    } >"$4"
}

# shot_of NAME TAGS FIRST LAST LINES...: the menu made of rows FIRST..LAST-1, after LINES.
shot_of() {
    local name=$1 tags=$2 first=$3 last=$4
    shift 4
    rows_from "$first" "$last" "<#TITL=Rows#>$tags" stage/ARTS/menu.lg2
    pack
    run "$name" 'move 300 200' 'frames 2' "$@"
}

# run NAME LINES...: the magazine from its first frame, the lines, a shot NAME.png, then X
# held until the magazine leaves (a tap could fall inside an effect); stdout in NAME.out.
run() {
    local name=$1
    shift
    {
        echo "$START"
        printf '%s\n' "$@"
        echo "frames 2"
        echo "shot $name.png"
        echo "key 88"
    } >"$name.txt"
    replay "$name.txt"
    expect_status 0
    cp out.txt "$name.out"
}

# mivora.cfg in the current directory: the quiet settings and then the given Field=value pairs.
write_cfg() {
    cfg_write mivora.cfg "${QUIET_CFG[@]}" "$@"
    [ "$(stat -c %s mivora.cfg)" = 60 ] || fail "mivora.cfg is not 60 bytes"
}

# Runs the replay on script file $1 with options $2...; stdout to out.txt, stderr to err.txt,
# status in $STATUS.
replay() {
    fresh_state
    set +e
    "$REPLAY" "${@:2}" "$1" >out.txt 2>err.txt
    STATUS=$?
    set -e
}

expect_status() {
    [ "$STATUS" = "$1" ] || { cat out.txt err.txt >&2; fail "status $STATUS, expected $1"; }
}

# Number of differing pixels between two shots.
differing() {
    compare -metric AE "$1" "$2" null: 2>&1 | cut -d' ' -f1 || true
}

same_shot() {
    cmp -s "$1" "$2" || fail "$1 and $2 differ (${3:-}): $(differing "$1" "$2") pixels"
}

other_shot() {
    cmp -s "$1" "$2" && fail "$1 and $2 are the same (${3:-})"
    return 0
}

# "X Y" of the first pixel with value $2 in the hot-spot map member $1 (DATA/smap.gif or
# DATA/smap2.gif), searched from row 395 down, where the buttons are.
hotspot() {
    "$TOOL" indices mivora.rs "$1" map.bin
    od -An -v -tu1 -w640 -j $((8 + 768)) map.bin |
        awk -v v="$2" '!found && NR > 395 { for (i = 1; i <= NF; i++) if ($i == v) { print i - 1, NR - 1; found = 1; break } }'
}

# The magazine's first frame is on screen once the covers are done: launcher run button, then
# this much program time.
START='dialog 101
ms 12000'

# A preview run that waits at a known point until the test lets it go: its script's line
# `write MEMBER gate` reads the FIFO gate, which a helper holds open for writing.
# gated SCRIPT [FOLDER]: the run of SCRIPT on FOLDER (default stage) in the background ($PID),
# waiting at its gate when this returns. Should the run end before, the test fails instead of
# waiting for ever.
gated() {
    [ -p gate ] || mkfifo gate
    "$REPLAY" "$1" -- --preview "${2:-stage}" >out.txt 2>err.txt &
    PID=$!
    coproc GATE { trap '' PIPE; exec 3>gate; echo open; read -r text; echo "$text" >&3; } 2>/dev/null
    local opened
    read -r -t 120 opened <&"${GATE[0]}" ||
        { kill "$GATE_PID"; fail "the run did not reach its gate: $(cat err.txt)"; }
}
# let_go [TEXT]: the gate opened, TEXT the member's bytes; the run's status in $STATUS.
let_go() {
    local helper=$GATE_PID
    echo "${1:-}" >&"${GATE[1]}"
    set +e
    wait "$PID"
    STATUS=$?
    wait "$helper" 2>/dev/null
    set -e
}
