#!/bin/bash
# The live preview's temporary archive ("$TMPDIR/mivora-issue-PID-XXXXXX") goes whichever way the
# reader ends: the signals that end a process, a fatal error, a replay that ends "still
# running". A later run removes those a process that is gone left behind, and a $TMPDIR inside
# the previewed folder is neither packed into the next archive nor a change to reload for.
# Signals are sent while the run waits at its gate (flow_lib.bash). The reader's own files
# go the same way when a signal comes while one is being written.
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

# The reader's own files (reading place, S, a screenshot): a signal while one of them is
# written (held before its fsync or its rename, tests/hold; each in turn) leaves no temporary,
# and an exported file or a screenshot only once it is said saved.
pack
write_cfg
mkfifo hold
printf '%s\ntap 83\nframes 3\ntap 123\nframes 2\ntap 88\n' "$START" >save.txt
export XDG_PICTURES_DIR=$WORK/pictures
mkdir "$XDG_PICTURES_DIR"
signals=(TERM INT HUP QUIT PIPE)
for ((n = 0; ; n++)); do
    [ "$n" -lt 30 ] || fail "the reader still writes after $n holds"
    rm -f hold.held art-*.txt "$XDG_PICTURES_DIR"/*
    (
        export MIVORA_HOLD=$WORK/hold MIVORA_HOLD_AFTER=$n
        export LD_PRELOAD=$(preload "$REPLAY" "$MIVORA_BUILD_DIR/tests/libmivora-hold-rename.so")
        exec "$REPLAY" save.txt >out.txt 2>err.txt
    ) &
    PID=$!
    while [ ! -e hold.held ] && kill -0 "$PID" 2>/dev/null; do sleep 0.05; done
    signal=${signals[n % ${#signals[@]}]}
    [ -e hold.held ] && kill -s "$signal" "$PID"
    set +e
    wait "$PID" 2>/dev/null
    STATUS=$?
    set -e
    [ -e hold.held ] || break
    [ "$STATUS" = $((128 + $(kill -l "$signal"))) ] || fail "write $n, SIG$signal: status $STATUS"
    left=$(find "$WORK" -name '.mivora-*' -o -name '*.place.??????')
    [ -z "$left" ] || fail "write $n, SIG$signal: left behind: $left"
    if [ -e art-0.txt ] && ! grep -q 'export: saved art-0.txt' err.txt; then
        fail "write $n, SIG$signal: art-0.txt left, never said saved"
    fi
    if [ -n "$(ls "$XDG_PICTURES_DIR")" ] && ! grep -q '^replay: SCREENSHOT ' err.txt; then
        fail "write $n, SIG$signal: a screenshot left, never said saved: $(ls "$XDG_PICTURES_DIR")"
    fi
done
[ "$STATUS" = 0 ] || fail "unheld: status $STATUS: $(cat err.txt)"
[ "$n" -ge 4 ] || fail "the reader was held only $n times"
unset XDG_PICTURES_DIR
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
echo "temporaries: gone after signals (while writing too), still running, a fatal error; stale ones removed; not packed into themselves"
