#!/bin/bash
# Save Setup that cannot write mivora.cfg: the old file stays as it was, nothing is left beside
# it, and the reader is told in a box that the settings were not saved, with the file and the
# reason; the run goes on. A full disk is stood in for by a limit on file sizes (ulimit -f,
# SIGXFSZ ignored: the write fails with EFBIG); an unwritable folder by a settings folder that
# is a file, which stops root too.
set -euo pipefail
source "$(dirname "$0")/lib.bash"
REPLAY="$MIVORA_BUILD_DIR/mivora-replay"
WORK=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] || rm -rf "$WORK"' EXIT
cd "$WORK"
export HOME=$WORK/home XDG_CONFIG_HOME=$WORK/home/.config
mkdir -p "$XDG_CONFIG_HOME"
# Setup, "use music player" ticked, Save Setup, Cancel: the settings are saved on the way out.
printf 'dialog 102\ndialog 201\ndialog 207\ndialog 2\n' >save.txt

# run DIR LIMIT [ARGS]: the replay from DIR under a file size limit; its lines on stderr in
# out.txt, through a pipe, which the limit spares.
run() {
    set +e
    fresh_state
    (cd "$1" && trap '' XFSZ && ulimit -f "$2" && exec "$REPLAY" "$WORK/save.txt" "${@:3}" >/dev/null) 2>&1 |
        cat >out.txt
    STATUS=${PIPESTATUS[0]}
    set -e
    [ "$STATUS" = 0 ] || { cat out.txt; fail "status $STATUS"; }
}

# A full disk: the issue keeps its own settings in its writable folder.
mkdir full
cp "$MIVORA_BUILD_DIR/issue/mivora.rs" full/
cfg_write full/mivora.cfg UseMsxPlayer=0
cp full/mivora.cfg old.cfg
run full 0
grep -qxF 'replay: MESSAGEBOX WARNING: Settings not saved !\n[mivora.cfg]\nFile too large' out.txt ||
    fail "full disk: no box saying so: $(cat out.txt)"
cmp -s full/mivora.cfg old.cfg || fail "full disk: the old settings were changed"
[ "$(ls full)" = "$(printf 'mivora.cfg\nmivora.rs')" ] || fail "full disk: left behind: $(ls full)"

# A settings folder that cannot be made: the reader's own file, for an issue without one.
mkdir plain
cp "$MIVORA_BUILD_DIR/issue/mivora.rs" plain/
printf 'not a folder' >"$XDG_CONFIG_HOME/mivora"
run . unlimited -- plain
grep -qxF "replay: MESSAGEBOX WARNING: Settings not saved !\n[$XDG_CONFIG_HOME/mivora/mivora.cfg]\nNot a directory" out.txt ||
    fail "unwritable folder: no box saying so: $(cat out.txt)"

# With room, the same save is silent and counts.
rm "$XDG_CONFIG_HOME/mivora"
run . unlimited -- plain
grep -q MESSAGEBOX out.txt && fail "a box although the settings were saved: $(cat out.txt)"
[ "$(cfg_field "$XDG_CONFIG_HOME/mivora/mivora.cfg" UseMsxPlayer)" = 0 ] || fail "the save did not count"
echo "Save Setup: a failed save keeps the old file and says so"
