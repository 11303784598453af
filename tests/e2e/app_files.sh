#!/bin/bash
# The reader's files: a read-only issue opens, pages, exports elsewhere and plays music and is
# left exactly as it was; two readers of one issue at once both finish; where the settings are
# read and where Save Setup and the exports write. Run as root, the reader is "nobody", so the
# read-only folder really is read-only.
set -u
source "$(dirname "$0")/lib.bash"
REPLAY="$MIVORA_BUILD_DIR/mivora-replay"
TOOL="$MIVORA_BUILD_DIR/mivora-tool"
WORK=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] || { chmod -R u+w "$WORK"; rm -rf "$WORK"; }' EXIT
chmod 755 "$WORK"

# The reader: an unprivileged user when we are root, with a home of its own.
HOME_DIR=$WORK/home
mkdir -p "$HOME_DIR/.config" "$HOME_DIR/Texts" "$WORK/out"
printf 'XDG_MUSIC_DIR="$HOME/Music"\nXDG_DOCUMENTS_DIR="$HOME/Texts"\n' >"$HOME_DIR/.config/user-dirs.dirs"
if [ "$(id -u)" = 0 ]; then
    chown -R nobody:nogroup "$HOME_DIR" "$WORK/out"
    AS_READER=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
else
    AS_READER=()
fi

# reader DIR SCRIPT NAME [-- ARGS]: a run from DIR; out/NAME.{out,err,status}; the music into
# $AUDIO_OUT when set.
reader() {
    local dir=$1 script=$2 name=$3
    shift 3
    fresh_state
    chmod a+rwx "$XDG_STATE_HOME"
    (cd "$dir" && env -u XDG_CONFIG_HOME HOME="$HOME_DIR" timeout 200 "${AS_READER[@]}" \
        "$REPLAY" ${AUDIO_OUT:+--audio-out "$AUDIO_OUT"} "$script" "$@" >"$WORK/out/$name.out" 2>"$WORK/out/$name.err")
    echo $? >"$WORK/out/$name.status"
}
ok() {  # ok NAME: status 0 and no fatal error
    [ "$(cat "$WORK/out/$1.status")" = 0 ] && ! grep -q ERROR "$WORK/out/$1.out"
}
listing() {
    find "$1" -printf '%P %s %T@ %m\n' | sort
}
# The reader's own file, as if the reader had written it.
readers() {
    chmod a+rw "$@"
}
issue_copy() {
    mkdir -p "$1"
    cp "$MIVORA_BUILD_DIR"/issue/mivora.rs "$MIVORA_BUILD_DIR"/issue/Msx*.xm "$1/"
}

# A tour: three articles from the contents page, each paged down and saved.
"$TOOL" layout "$MIVORA_BUILD_DIR/issue/mivora.rs" ARTS/menu.lg2 >"$WORK/menu.json"
python3 - "$WORK/menu.json" >"$WORK/tour.txt" <<'PY'
import json, sys
lines = json.load(open(sys.argv[1]))['lines']
top = min(l['top'] for l in lines)
print('dialog 101\nms 12000\nframes 2')
seen = []
for l in lines:
    c = l['command']
    if c and c.upper().startswith('ART:') and c not in seen and l['bottom'] - top < 336:
        seen.append(c)
        x, y = (l['left'] + l['right']) // 2, 60 + l['top'] - top + (l['bottom'] - l['top']) // 2
        print(f'move {x} {y}\nframes 2\nclick {x} {y}\nframes 3\ntap 34\nframes 3\ntap 83\nframes 3')
        print('tap 27\nframes 3')
    if len(seen) == 3:
        break
assert len(seen) == 3, seen
print('ms 1000\ntap 88')
PY
chmod 644 "$WORK/tour.txt"

# ---- A read-only issue, started in its folder as always ----------------------------------
# Its own settings: no effects, and the default music player.
issue_copy "$WORK/ro"
cfg_write "$WORK/ro/mivora.cfg" "${QUIET_CFG[@]}" UseMsxPlayer=1
chmod -R a-w "$WORK/ro"
before=$(listing "$WORK/ro")
AUDIO_OUT=$WORK/out/ro.wav reader "$WORK/ro" "$WORK/tour.txt" ro
check "read-only issue: the tour ends cleanly" ok ro
check "read-only issue: the folder is unchanged" test "$before" = "$(listing "$WORK/ro")"
check "read-only issue: three articles saved in the documents folder" \
    test "$(ls "$HOME_DIR/Texts" | tr '\n' ' ')" = "art-0.txt art-1.txt art-2.txt "
check "read-only issue: where the text went is said" \
    grep -qx "export: saved $HOME_DIR/Texts/art-0.txt" "$WORK/out/ro.err"
check "read-only issue: the music plays" python3 - "$WORK/out/ro.wav" <<'PY'
import sys
data = open(sys.argv[1], 'rb').read()[44:]
assert len(data) > 44100 * 4 and data.count(0) < len(data) * 0.9
PY

# ---- Two readers of one issue at once ------------------------------------------------------
issue_copy "$WORK/shared"
cfg_write "$WORK/shared/mivora.cfg" "${QUIET_CFG[@]}"
chmod -R a+rwX "$WORK/shared"
reader "$WORK/shared" "$WORK/tour.txt" one &
reader "$WORK/shared" "$WORK/tour.txt" two &
wait
check "two readers: the first finishes cleanly" ok one
check "two readers: the second finishes cleanly" ok two
check "two readers: each saved its three texts" \
    test "$(ls "$WORK/shared" | grep -c '^art-')" = 6

# ---- Settings -------------------------------------------------------------------------------
USER_CFG=$HOME_DIR/.config/mivora/mivora.cfg
START=$'dialog 101\nms 12000\ntap 88'
SAVE_MSX=$'dialog 102\ndialog 201\ndialog 207\ndialog 2'   # tick "use music player", save
printf '%s\n' "$START" >"$WORK/start.txt"
printf '%s\n' "$SAVE_MSX" >"$WORK/save.txt"
chmod 644 "$WORK/start.txt" "$WORK/save.txt"

# A read-only issue with settings of its own (the silent player): they are used; Save Setup
# goes to the reader's file, which counts from then on; the issue's file is untouched.
issue_copy "$WORK/rocfg"
cfg_write "$WORK/rocfg/mivora.cfg" UseMsxPlayer=0
chmod -R a-w "$WORK/rocfg"
reader "$WORK/rocfg" "$WORK/start.txt" cfg1
check "read-only issue's own settings are used" grep -q DUMMY "$WORK/out/cfg1.out"
reader "$WORK/rocfg" "$WORK/save.txt" cfg2
check "Save Setup of a read-only issue: the reader's file" test "$(cfg_field "$USER_CFG" UseMsxPlayer)" = 1
check "Save Setup of a read-only issue: the issue's file kept" \
    test "$(cfg_field "$WORK/rocfg/mivora.cfg" UseMsxPlayer)" = 0
reader "$WORK/rocfg" "$WORK/start.txt" cfg3
check "then the reader's saved settings count" bash -c "! grep -q DUMMY '$WORK/out/cfg3.out'"
check "and the run is clean" ok cfg3

# An issue opened by name whose folder holds no settings: the reader's file is read and written.
issue_copy "$WORK/named"
chmod -R a+rwX "$WORK/named"
cfg_write "$USER_CFG" UseMsxPlayer=0
readers "$USER_CFG"
reader "$WORK/out" "$WORK/start.txt" cfg4 -- "$WORK/named"
check "ISSUE without settings: the reader's file is used" grep -q DUMMY "$WORK/out/cfg4.out"
reader "$WORK/out" "$WORK/save.txt" cfg5 -- "$WORK/named"
check "ISSUE without settings: Save Setup writes the reader's file" \
    test "$(cfg_field "$USER_CFG" UseMsxPlayer)" = 1
check "ISSUE without settings: nothing written into the issue" test ! -e "$WORK/named/mivora.cfg"

# A writable issue folder holding settings keeps them and gets them back on Save.
cfg_write "$WORK/named/mivora.cfg" UseMsxPlayer=0
readers "$WORK/named/mivora.cfg"
reader "$WORK/out" "$WORK/start.txt" cfg6 -- "$WORK/named/mivora.rs"
check "the issue's own settings win over the reader's" grep -q DUMMY "$WORK/out/cfg6.out"
cfg_write "$USER_CFG" UseMsxPlayer=0 UseMMX=1
readers "$USER_CFG"
reader "$WORK/out" "$WORK/save.txt" cfg7 -- "$WORK/named/mivora.rs"
check "Save Setup writes the issue's own file back" \
    test "$(cfg_field "$WORK/named/mivora.cfg" UseMsxPlayer)" = 1
check "and leaves the reader's alone" test "$(cfg_field "$USER_CFG" UseMMX)" = 1

# Started in a writable issue folder without settings, the reader keeps to that folder as the
# old one did: the reader's own file is not read, and Save Setup writes ./mivora.cfg.
issue_copy "$WORK/here"
chmod -R a+rwX "$WORK/here"
cfg_write "$USER_CFG" UseMsxPlayer=0 UseMMX=1
readers "$USER_CFG"
reader "$WORK/here" "$WORK/start.txt" cfg8
check "started in the issue's folder: the reader's file is not read" \
    bash -c "! grep -q DUMMY '$WORK/out/cfg8.out'"
reader "$WORK/here" "$WORK/save.txt" cfg9
check "started in the issue's folder: Save Setup writes ./mivora.cfg" \
    test "$(cfg_field "$WORK/here/mivora.cfg" UseMsxPlayer)" = 0
check "started in the issue's folder: the reader's file stays" test "$(cfg_field "$USER_CFG" UseMMX)" = 1

finish
