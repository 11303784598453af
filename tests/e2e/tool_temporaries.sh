#!/bin/bash
# `check` and `html` read a folder through a temporary archive; however they fail (a fatal
# error, an uncaught error that aborts, errors in the issue) it is gone afterwards. A writer
# stopped by a signal with its file whole and not yet in place (held there, tests/hold) leaves
# no temporary beside the target, and the previous file whole; one killed outright leaves its
# temporary to the next command that writes in that folder.
set -euo pipefail
source "$(dirname "$0")/lib.bash"
tool="$MIVORA_BUILD_DIR/mivora-tool"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
export TMPDIR=$work/tmp
mkdir tmp
ulimit -c 0
failures=0

# The sample issue unpacked, and a copy with a tag left open in its help.
mkdir sample
"$tool" list "$MIVORA_BUILD_DIR/issue/mivora.rs" | cut -f1 | while read -r name; do
    mkdir -p "sample/$(dirname "$name")"
    "$tool" extract "$MIVORA_BUILD_DIR/issue/mivora.rs" "$name" "sample/$name"
done
cp -r sample broken
printf '<#TITL=open' >>broken/ARTS/help.txt
touch a-file
mkdir css-folder css-folder/edition.css

while IFS='|' read -r what command; do
    set +e
    eval "$command" >/dev/null 2>&1
    status=$?
    set -e
    left=$(ls -A tmp)
    if [ "$status" = 0 ] || [ -n "$left" ]; then
        echo "FAIL $what: status $status, left behind: $left"
        failures=$((failures + 1))
    fi
    rm -rf tmp/*
done <<'EOF2'
html, OUTDIR under a file|"$tool" html sample a-file/out
html, a page that cannot be written|"$tool" html sample css-folder
html of an issue with errors|"$tool" html broken out
check of an issue with errors|"$tool" check broken
EOF2

# ---- Signals while the writer waits to rename its file into place ----------------------
mkfifo hold
printf 'the previous archive\n' >previous.rs
set -m  # runs in the background as from a terminal: SIGINT and SIGQUIT are not ignored
while IFS='|' read -r what target command; do
    for signal in INT TERM HUP QUIT PIPE; do
        rm -rf out && mkdir out
        [ "$target" = out/old.rs ] && cp previous.rs out/old.rs
        (
            export MIVORA_HOLD=$work/hold LD_PRELOAD=$(preload "$tool" "$MIVORA_BUILD_DIR/tests/libmivora-hold-rename.so")
            eval "exec $command" >/dev/null 2>&1
        ) &
        pid=$!
        for ((i = 0; i < 600; i++)); do
            compgen -G "out/.mivora-$pid-*" >/dev/null && break
            sleep 0.1
        done
        kill -s "$signal" "$pid"
        set +e
        wait "$pid" 2>/dev/null
        status=$?
        set -e
        left=$(cd out && ls -A | grep -v '^old\.rs$' || true)
        if [ "$status" != $((128 + $(kill -l "$signal"))) ] || [ -n "$left" ]; then
            echo "FAIL $what, SIG$signal: status $status, left behind: $left"
            failures=$((failures + 1))
        elif [ "$target" = out/old.rs ] && ! cmp -s previous.rs out/old.rs; then
            echo "FAIL $what, SIG$signal: the previous archive is not whole"
            failures=$((failures + 1))
        fi
    done
done <<'EOF2'
pack|out/new.rs|"$tool" pack sample out/new.rs
pack over an archive|out/old.rs|"$tool" pack sample out/old.rs
extract|out/help.txt|"$tool" extract "$MIVORA_BUILD_DIR/issue/mivora.rs" ARTS/help.txt out/help.txt
EOF2
set +m

# ---- What a writer killed outright left ------------------------------------------------
# Only the writer's own names of a process that is gone, untouched for a while, go; never a
# link, nor what it names, nor a name of another form, a live process's or a fresh one.
dead=$(($(cat /proc/sys/kernel/pid_max) + 1))  # no process has it
rm -rf out && mkdir out out/".mivora-$dead-1" outside
printf 'keep\n' >outside/file
printf 'half\n' >"out/.mivora-$dead-0"
printf 'half\n' >"out/.mivora-$dead-1/member"
ln -s "$work/outside" "out/.mivora-$dead-2"
ln -s "$work/outside/file" "out/.mivora-$dead-3"
for name in ".mivora-$dead-4x" "mivora-$dead-5" ".mivora-$$-6" ".mivora-1-7"; do
    printf 'keep\n' >"out/$name"
done
touch -h -d '2 hours ago' out/.mivora-* out/mivora-* "out/.mivora-$dead-1/member"
touch -d '2 hours ago' "out/.mivora-$dead-1"
printf 'fresh\n' >"out/.mivora-$dead-8"
"$tool" pack sample out/new.rs
left=$(cd out && ls -A | sort | tr '\n' ' ')
expected=$(printf '%s\n' ".mivora-$$-6" .mivora-1-7 ".mivora-$dead-2" ".mivora-$dead-3" \
    ".mivora-$dead-4x" ".mivora-$dead-8" "mivora-$dead-5" new.rs | sort | tr '\n' ' ')
if [ "$left" != "$expected" ] || [ "$(ls outside)" != file ] || [ "$(cat outside/file)" != keep ]; then
    echo "FAIL stale temporaries: left $left (expected $expected); outside: $(ls outside)"
    failures=$((failures + 1))
fi
[ "$failures" = 0 ] && echo "temporaries: none left by a failed check or html, nor by a writer stopped by a signal; stale ones removed"
