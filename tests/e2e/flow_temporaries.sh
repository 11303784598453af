#!/bin/bash
# The live preview's temporary archive ("$TMPDIR/mivora-issue-PID-XXXXXX") goes whichever way the
# reader ends: the signals that end a process, a fatal error, a replay that ends "still
# running". A later run removes those a process that is gone left behind, and a $TMPDIR inside
# the previewed folder is neither packed into the next archive nor a change to reload for.
# Signals are sent while the run waits at its gate (flow_lib.bash).
source "$MIVORA_SOURCE_DIR/tests/e2e/flow_lib.bash"

stage_panels
printf '<#TITL=Menu#>menu\r\n' >stage/ARTS/menu.lg2
printf '<#TITL=Help#>help\r\n' >stage/ARTS/help.txt
cfg_write stage/mivora.cfg "${QUIET_CFG[@]}"
export HOME=$WORK/home XDG_CONFIG_HOME=$WORK/home/.config XDG_STATE_HOME=$WORK/home/.state
export TMPDIR=$WORK/tmp
mkdir -p "$HOME" "$TMPDIR"
ulimit -c 0
temporaries() { ls -A "$TMPDIR"; }

# ---- The signals that end a process -----------------------------------------------------
printf 'write ARTS/gate.txt gate\nms 1000\ntap 88\n' >at-gate.txt
set -m  # background runs as from a terminal: SIGINT and SIGQUIT are not ignored
for signal in TERM INT HUP QUIT ABRT SEGV; do
    gated at-gate.txt
    [[ "$(temporaries)" == mivora-issue-$PID-?????? ]] || fail "SIG$signal: no archive named for $PID: $(temporaries)"
    kill -s "$signal" "$PID"
    let_go
    # (a sanitizer reports a SIGSEGV itself and exits with 1)
    [ "$STATUS" = $((128 + $(kill -l "$signal"))) ] || [ "$signal" = SEGV -a "$STATUS" != 0 ] ||
        fail "SIG$signal: status $STATUS"
    [ -z "$(temporaries)" ] || fail "SIG$signal: left behind: $(temporaries)"
done
set +m

# ---- A replay that ends "still running", a fatal error; stale temporaries ----------------
preview() {  # preview SCRIPT FOLDER: a run to its end, as replay does
    set +e
    "$REPLAY" "$1" -- --preview "$2" >out.txt 2>err.txt
    STATUS=$?
    set -e
}
printf '# the magazine runs on for ever\n' >unfinished.txt
preview unfinished.txt stage
expect_status 3
grep -qx 'replay: still running' err.txt || fail "not still running: $(cat err.txt)"
[ -z "$(temporaries)" ] || fail "still running: left behind: $(temporaries)"

dead=$(($(cat /proc/sys/kernel/pid_max) + 1))  # no process has it
touch "$TMPDIR/mivora-issue-$dead-abcdef" "$TMPDIR/mivora-issue-$$-abcdef"
cp -r stage broken
printf '<#TITL=Menu' >broken/ARTS/menu.lg2
printf 'ms 100\n' >run.txt
preview run.txt broken
expect_status 1
grep -q 'ERROR Unexpected end of file !' out.txt || fail "no fatal error: $(cat out.txt)"
[ "$(temporaries)" = "mivora-issue-$$-abcdef" ] || fail "fatal error or stale: left $(temporaries)"
rm "$TMPDIR/mivora-issue-$$-abcdef"

# ---- $TMPDIR inside the previewed folder ------------------------------------------------
# A save, time for several reloads, then the gate: one archive, holding no archive.
mkdir stage/tmp
printf '<#TITL=Help#>saved anew\r\n' >help.txt
printf 'frames 2\nwrite ARTS/help.txt help.txt\nms 2000\nwrite ARTS/gate.txt gate\nms 400\ntap 88\n' >inside.txt
TMPDIR=$WORK/stage/tmp gated inside.txt
archives=$(ls stage/tmp)
[ "$(echo "$archives" | wc -w)" = 1 ] || fail "\$TMPDIR inside: archives $archives"
"$TOOL" list "stage/tmp/$archives" | cut -f1 | grep -q '^tmp/' &&
    fail "\$TMPDIR inside: packed into itself: $("$TOOL" list "stage/tmp/$archives" | cut -f1)"
let_go saved
expect_status 0
[ -z "$(ls stage/tmp)" ] || fail "\$TMPDIR inside: left behind: $(ls stage/tmp)"
echo "temporaries: gone after signals, still running, a fatal error; stale ones removed; not packed into themselves"
