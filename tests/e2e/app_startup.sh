#!/bin/bash
# The dialog stage and the start-up failures through mivora-replay.
set -u
source "$(dirname "$0")/lib.bash"
REPLAY="$MIVORA_BUILD_DIR/mivora-replay"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

# A one-member archive, stored: 273-byte header (magic 0x666, 257-byte name, stored size,
# unpacked size, compressed flag) and the bytes.
make_archive() {
    python3 - "$1" <<'PY'
import struct, sys
data = b"shell test\n"
name = b"shell.txt".ljust(257, b"\0")
with open(sys.argv[1], "wb") as f:
    f.write(struct.pack("<I", 0x666) + name + struct.pack("<iii", len(data), len(data), 0) + data)
PY
}

# run NAME EXPECTED_STATUS SCRIPT_TEXT: runs in a fresh directory with an archive
run() {
    local name=$1 want=$2 script=$3
    CASE="$WORK/$name"
    mkdir -p "$CASE"
    [ "${NO_ARCHIVE:-0}" = 1 ] || make_archive "$CASE/mivora.rs"
    printf '%s\n' "$script" > "$CASE/script.txt"
    fresh_state
    (cd "$CASE" && timeout 60 "$REPLAY" script.txt -- ${ARGS:-} > out.txt 2> err.txt)
    STATUS=$?
    if [ "$STATUS" != "$want" ]; then
        echo "FAIL $name: status $STATUS, expected $want"; cat "$CASE/out.txt" "$CASE/err.txt"
        failures=$((failures + 1))
        return 1
    fi
    return 0
}

check() {  # check NAME CONDITION-DESCRIPTION COMMAND...
    local name=$1 what=$2
    shift 2
    if "$@"; then passed=$((passed + 1)); else echo "FAIL $name: $what"; failures=$((failures + 1)); fi
}

# Launcher "Exit !": status 0, nothing started, nothing written.
if run exit 0 "dialog 103"; then
    check exit "no output" test ! -s "$CASE/out.txt"
    check exit "no settings file" test ! -e "$CASE/mivora.cfg"
fi

# Escape, Enter and the cancel command do nothing in the launcher.
if run launcher-keys 0 $'dialog-key 27\ndialog-key 13\ndialog 103'; then
    check launcher-keys "no output" test ! -s "$CASE/out.txt"
fi

# Setup: tick "Use MMX", "Save Setup", "Cancel": the file is written, the magazine never runs.
# In a window the run would not use BltFast, but the file keeps the reader's choice.
if ARGS=-win run setup-save 0 $'dialog 102\ndialog 202\ndialog 207\ndialog 2'; then
    check setup-save "no output" test ! -s "$CASE/out.txt"
    cfg_write "$WORK/expected.cfg" UseMMX=1
    check setup-save "mivora.cfg holds the dialog's record" cmp -s "$CASE/mivora.cfg" "$WORK/expected.cfg"
fi

# A link planted at mivora.cfg is replaced by the saved file, never written through.
mkdir -p "$WORK/setup-save-link"
echo "keep me" >"$WORK/setup-save-link/victim.txt"
ln -s victim.txt "$WORK/setup-save-link/mivora.cfg"
if run setup-save-link 0 $'dialog 102\ndialog 207\ndialog 2'; then
    check setup-save-link "victim untouched" test "$(cat "$CASE/victim.txt")" = "keep me"
    check setup-save-link "mivora.cfg no link" test ! -L "$CASE/mivora.cfg"
    check setup-save-link "mivora.cfg a file" test -f "$CASE/mivora.cfg"
    check setup-save-link "mivora.cfg 60 bytes" test "$(stat -c %s "$CASE/mivora.cfg")" = 60
    check setup-save-link "no other file" test "$(ls "$CASE" | tr '\n' ' ')" = "err.txt mivora.cfg mivora.rs out.txt script.txt victim.txt "
fi

# Escape in the setup dialog ends the program without saving.
if run setup-escape 0 $'dialog 102\ndialog 202\ndialog-key 27'; then
    check setup-escape "no settings file" test ! -e "$CASE/mivora.cfg"
fi

# Keyboard: Tab to "Wait for Vsync" and Space unticks it; then "Save Setup" and "Cancel"
if run setup-keys 0 $'dialog 102\ndialog-key 9\ndialog-key 32\ndialog 207\ndialog 2'; then
    got=$(cfg_field "$CASE/mivora.cfg" WaitVsync 2>/dev/null)
    check setup-keys "WaitVsync saved as 0" test "$got" = "0"
fi

# A game controller in the dialogs: the d-pad moves the focus, A presses, B cancels.
if run setup-pad 0 $'pad dpdown\npad dpright\npad a\ndialog 207\npad b'; then
    check setup-pad "Save Setup reached and saved" test "$(stat -c %s "$CASE/mivora.cfg" 2>/dev/null)" = 60
fi

# No archive: the fatal error, its box, status 1.
if NO_ARCHIVE=1 run missing-archive 1 "dialog 103"; then
    check missing-archive "stdout line" grep -q "ERROR Cannot open resource file ! " "$CASE/out.txt"
    check missing-archive "message box, naming the file and why" grep -qxF \
        'replay: MESSAGEBOX ERROR: Cannot open resource file !\n[mivora.rs: No such file or directory]' "$CASE/err.txt"
fi

# A line of other white space (vertical tab, form feed) is as blank as an empty one.
if run blank-space 0 $'\v\n \f\ndialog 103'; then
    check blank-space "no output" test ! -s "$CASE/out.txt"
fi

# Script errors: status 2 with the line number.
if run bad-command 2 $'# comment\n\nbogus 1'; then
    check bad-command "message" grep -qx "replay: script line 3: unknown command 'bogus'" "$CASE/err.txt"
fi
if run bad-number 2 $'dialog 101\nframes x'; then
    check bad-number "message" grep -q "^replay: script line 2: " "$CASE/err.txt"
fi
if run bad-control 2 "dialog 999"; then
    check bad-control "message" grep -qx "replay: script line 1: the dialog has no control 999" "$CASE/err.txt"
fi

for bad in 'tap 9 alt' 'key 9 shift ctrl' 'type' 'pad select' 'pad' 'stick 1' 'stick 0 40000' 'clipboard'; do
    if run bad-new 2 "$bad"; then
        check "bad-new: $bad" "message" grep -q "^replay: script line 1: expected: ${bad%% *} " "$CASE/err.txt"
    fi
done

# --help documents every command the script parser knows.
help=$("$REPLAY" --help)
check replay-help "status 0 and a usage line" grep -q '^Usage: mivora-replay ' <<<"$help"
for command in $(grep -o 'cmd == "[a-z-]*"' "$MIVORA_SOURCE_DIR/src/platform/headless/script.cpp" | cut -d'"' -f2 | sort -u); do
    check replay-help "--help documents '$command'" grep -q "^  $command\b" <<<"$help"
done

# write MEMBER FILE stays inside the previewed folder: a path that climbs out, or starts at the
# root, is a script error before anything runs; so is a link in the folder that leads out.
for member in ../../x.txt /tmp/x.txt 'ARTS\..\..\x.txt'; do
    if run "write-out-${member//[^a-z]/}" 2 "write $member file.txt"; then
        check "write $member" "message" grep -qxF \
            "replay: script line 1: write: $member is not a path inside the previewed folder" "$CASE/err.txt"
    fi
done
# Under Wine (make test-windows) a POSIX link looks like the folder it names: no case there.
if [ -n "${MIVORA_TEST_WINDOWS:-}" ]; then
    echo "write-link: skipped: Wine shows a POSIX link as the folder it names"
else
CASE=$WORK/write-link
mkdir -p "$CASE/outside"
"$MIVORA_BUILD_DIR/mivora-tool" list "$MIVORA_BUILD_DIR/issue/mivora.rs" | cut -f1 | while read -r name; do
    mkdir -p "$CASE/issue/$(dirname "$name")"
    "$MIVORA_BUILD_DIR/mivora-tool" extract "$MIVORA_BUILD_DIR/issue/mivora.rs" "$name" "$CASE/issue/$name"
done
cp "$MIVORA_BUILD_DIR"/issue/Msx*.xm "$CASE/issue/"
cfg_write "$CASE/issue/mivora.cfg" "${QUIET_CFG[@]}"
ln -s ../outside "$CASE/issue/away"
echo text >"$CASE/file.txt"
printf 'ms 100\nwrite away/x.txt file.txt\n' >"$CASE/script.txt"
(cd "$CASE" && timeout 120 "$REPLAY" script.txt -- --preview issue >out.txt 2>err.txt)
STATUS=$?
check write-link "status 2 (got $STATUS)" test "$STATUS" = 2
check write-link "message" grep -qxF "replay: script line 2: write: away/x.txt leads out of the previewed folder" \
    "$CASE/err.txt"
check write-link "nothing written outside" test -z "$(ls "$CASE/outside")"
fi

# The script runs out while the launcher waits: it never ends on its own.
if run still-running 3 "# nothing"; then
    check still-running "message" grep -qx "replay: still running" "$CASE/err.txt"
fi

finish
