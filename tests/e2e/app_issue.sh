#!/bin/bash
# Opening an issue: --help and --version, refused options, ISSUE as a folder or an archive file
# of any name (its tunes looked up beside it), the installed sample issue when the current
# folder holds none.
set -u
source "$(dirname "$0")/lib.bash"
REPLAY="$MIVORA_BUILD_DIR/mivora-replay"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

# run DIR ARGS...: the magazine started, run for a while and left with X, from DIR.
run() {
    local dir=$1
    shift
    fresh_state
    (cd "$dir" && timeout 120 "$REPLAY" "$WORK/script.txt" -- "$@" >"$WORK/out.txt" 2>"$WORK/err.txt")
    status=$?
}
printf 'dialog 101\nms 12000\ntap 88\n' >"$WORK/script.txt"

mkdir -p "$WORK/issue" "$WORK/elsewhere" "$WORK/renamed"
cp "$MIVORA_BUILD_DIR"/issue/mivora.rs "$MIVORA_BUILD_DIR"/issue/Msx*.xm "$WORK/issue/"
cp "$MIVORA_BUILD_DIR"/issue/mivora.rs "$WORK/renamed/spring.issue"
cp "$MIVORA_BUILD_DIR"/issue/Msx*.xm "$WORK/renamed/"

# Options: status, and what stdout or stderr must hold.
while IFS='|' read -r args want stream text; do
    read -ra argv <<<"$args"
    run "$WORK/elsewhere" "${argv[@]}"
    check "$args: status $want (got $status)" test "$status" = "$want"
    check "$args: $stream holds '$text'" grep -qF -- "$text" "$WORK/$stream.txt"
    if [ "$want" = 2 ]; then
        check "$args: one line" test "$(wc -l <"$WORK/err.txt")" = 1
        check "$args: nothing started" test ! -s "$WORK/out.txt"
    fi
done <<'CASES'
--help|0|out|Usage: mivora [-win | --window | --fullscreen] [--preview] [--from-start] [ISSUE]
--version|0|out|mivora 1.
--window --help|0|out|--fullscreen
--frobnicate|2|err|mivora: unknown option '--frobnicate' (see mivora --help)
-Win|2|err|unknown option '-Win'
--preview --help|0|out|--preview
--previews|2|err|unknown option '--previews'
--cp437|2|err|mivora: only with --preview: '--cp437' (see mivora --help)
--cp437 --help|0|out|--cp437
a b|2|err|'b' (see mivora --help)
CASES

# The Bass player (the default settings) ends the run with a fatal error when a tune is missing,
# so a clean end shows the tune was found beside the archive.
for args in "$WORK/issue" "../issue" "-win ../issue" "--window ../renamed/spring.issue" \
    "--fullscreen -- $WORK/renamed/spring.issue"; do
    read -ra argv <<<"$args"
    run "$WORK/elsewhere" "${argv[@]}"
    check "ISSUE $args: status 0 (got $status)" test "$status" = 0
    check "ISSUE $args: no error" bash -c "! grep -q ERROR '$WORK/out.txt'"
done
check "nothing was written where the reader stood" test -z "$(ls -A "$WORK/elsewhere")"

run "$WORK/elsewhere" "$WORK/nowhere"
check "a missing ISSUE is the missing archive's fatal error" \
    grep -qF "ERROR Cannot open resource file !" "$WORK/out.txt"

# Installed: <prefix>/bin/program and <prefix>/share/mivora/ hold the sample issue.
mkdir -p "$WORK/prefix/bin" "$WORK/prefix/share"
cp "$REPLAY" "$WORK/prefix/bin/"
REPLAY="$WORK/prefix/bin/mivora-replay"
run "$WORK/elsewhere"
check "no sample installed: the missing archive's error" \
    grep -qF "ERROR Cannot open resource file !" "$WORK/out.txt"
if [ -n "${MIVORA_TEST_WINDOWS:-}" ]; then
    # On Windows the sample issue is the folder "issue" beside the program.
    cp -r "$WORK/issue" "$WORK/prefix/bin/issue"
else
    cp -r "$WORK/issue" "$WORK/prefix/share/mivora"
fi
run "$WORK/elsewhere"
check "no issue here: the installed sample opens (status $status)" test "$status" = 0
check "the installed sample plays its tunes" bash -c "! grep -q ERROR '$WORK/out.txt'"
# An archive here without its tunes: taken before the installed sample, so the tune is missing.
cp "$WORK/issue/mivora.rs" "$WORK/elsewhere/"
run "$WORK/elsewhere"
check "an issue here wins over the installed one" grep -qF "(BASS)" "$WORK/out.txt"

finish
