#!/bin/bash
# Module files that cannot be played end the run with each player's own text and status 1.
source "$(dirname "$0")/sound_common.bash"

# check NAME PLAYER TUNE MISSING SCRIPT TEXT
check() {
    local name=$1 player=$2 tune=$3 missing=$4 script=$5 text=$6
    issue_copy "$work/$name"
    rm "$work/$name/$missing"
    cfg_write "$work/$name/mivora.cfg" MusicPlayer="$player" StartingTune="$tune"
    printf '%s\n' "$script" >"$work/$name.script"
    run "$work/$name" "$work/$name.script"
    [ "$status" = 1 ] || fail "$name: status"
    case "$out" in
        *$'\n ERROR '"$text"' '*) ;;
        *) fail "$name: no \"$text\" on stdout" ;;
    esac
    grep -qxF "replay: MESSAGEBOX ERROR: $text\n[$missing: No such file or directory]" "$work/stderr" ||
        fail "$name: no ERROR box naming $missing"
}

check bass-start 217 203 Msx0.xm "dialog 101" "Can't play the file - load error (BASS)!"
check bass-key 217 203 Msx1.xm "$START
tap 50" "Can't play the file - open/load/format error (BASS)!"
check fmod-start 216 204 Msx1.xm "dialog 101" "File not found"
check fmod-key 216 203 Msx2.xm "$START
tap 51" "File not found"

# Not a module at all.
issue_copy "$work/junk"
echo "not a tracker module" >"$work/junk/Msx0.xm"
cfg_write "$work/junk/mivora.cfg" MusicPlayer=216
printf 'dialog 101\n' >"$work/junk.script"
run "$work/junk" "$work/junk.script"
[ "$status" = 1 ] || fail "junk: status"
[[ "$out" == *$'\n ERROR Unknown file format '* ]] || fail "junk: Unknown file format"
echo ok
