#!/bin/bash
# Files that are not files. A FIFO (or a folder, or a device) named as the issue, as its archive,
# as a tune, or under the name of the reader's settings would block an open for ever: the reader
# and every tool command refuse it at once and say what was given; settings files that are not
# regular files count as missing. Every run is bounded by `timeout`, so a hang fails the case.
set -u
source "$(dirname "$0")/lib.bash"
REPLAY="$MIVORA_BUILD_DIR/mivora-replay"
TOOL="$MIVORA_BUILD_DIR/mivora-tool"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

issue_copy() {
    mkdir -p "$1"
    cp "$MIVORA_BUILD_DIR"/issue/mivora.rs "$MIVORA_BUILD_DIR"/issue/Msx*.xm "$1/"
}
# reader NAME DIR ARGS...: the magazine from DIR, through the cover into the menu and out with
# X, with folders of its own; $WORK/NAME.{out,err} and $status.
reader() {
    local name=$1 dir=$2 home=$WORK/home-$1
    shift 2
    mkdir -p "$home/config" "$home/state" "$home/data" "$home/cache"
    printf 'dialog 101\nms 12000\ntap 88\n' >"$WORK/script.txt"
    (cd "$dir" && HOME=$home XDG_CONFIG_HOME=$home/config XDG_STATE_HOME=$home/state \
        XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache \
        timeout 60 "$REPLAY" "$WORK/script.txt" -- "$@" >"$WORK/$name.out" 2>"$WORK/$name.err")
    status=$?
}
refused() {  # refused NAME TEXT PATH WHY: status 1, the text on stdout, the box naming PATH
    check "$1: status 1 (got $status)" test "$status" = 1
    check "$1: the error on stdout" grep -qF "ERROR $2 " "$WORK/$1.out"
    check "$1: the box names $3" grep -qxF "replay: MESSAGEBOX ERROR: $2\\n[$3: $4]" "$WORK/$1.err"
}

FIFO="a FIFO, not a regular file"
mkdir -p "$WORK/here"
mkfifo "$WORK/pipe.rs"
reader issue-fifo "$WORK/here" "$WORK/pipe.rs"
refused issue-fifo "Cannot open resource file !" "$WORK/pipe.rs" "$FIFO"

mkdir -p "$WORK/folder"
mkfifo "$WORK/folder/mivora.rs"
reader archive-fifo "$WORK/here" "$WORK/folder"
refused archive-fifo "Cannot open resource file !" "$WORK/folder/mivora.rs" "$FIFO"
reader archive-fifo-here "$WORK/folder"
refused archive-fifo-here "Cannot open resource file !" mivora.rs "$FIFO"

reader issue-device "$WORK/here" /dev/zero
refused issue-device "Cannot open resource file !" /dev/zero "a character device, not a regular file"

reader preview-fifo "$WORK/here" --preview "$WORK/pipe.rs"
refused preview-fifo "Not a directory !" "$WORK/pipe.rs" "not a folder"

# A tune that is a FIFO: the player's own error, naming it.
issue_copy "$WORK/tune"
rm "$WORK/tune/Msx0.xm"
mkfifo "$WORK/tune/Msx0.xm"
reader tune-fifo "$WORK/here" "$WORK/tune"
refused tune-fifo "Can't play the file - load error (BASS)!" "$WORK/tune/Msx0.xm" "$FIFO"

# Settings under names that are no files: the defaults, and a clean run.
issue_copy "$WORK/settings"
mkfifo "$WORK/settings/mivora.cfg"
mkdir -p "$WORK/home-settings/config/mivora"
mkfifo "$WORK/home-settings/config/mivora/display.conf"
reader settings "$WORK/here" "$WORK/settings"
check "settings FIFOs: a clean run (status $status)" test "$status" = 0
check "settings FIFOs: no error" bash -c "! grep -q ERROR '$WORK/settings.out'"

# The tool: each command that reads an archive refuses the FIFO in one line.
for command in "list" "check" "extract ARTS/menu.lg2" "picture DATA/pmap.gif $WORK/x.png" \
    "indices DATA/pmap.gif $WORK/x.raw" "layout ARTS/menu.lg2" "render ARTS/menu.lg2 $WORK/x.png" \
    "html $WORK/edition"; do
    read -ra argv <<<"$command"
    timeout 20 "$TOOL" "${argv[0]}" "$WORK/pipe.rs" "${argv[@]:1}" >"$WORK/tool.out" 2>"$WORK/tool.err"
    status=$?
    check "${argv[0]}: status 1 (got $status)" test "$status" = 1
    check "${argv[0]}: names the FIFO" grep -qxF \
        "mivora-tool: Cannot open resource file ! [$WORK/pipe.rs: $FIFO]" "$WORK/tool.err"
done
check "nothing was written" test ! -e "$WORK/x.png" -a ! -e "$WORK/x.raw" -a ! -e "$WORK/edition"

# Each command that writes a file replaces a link given as its output, never writing through
# it, and the file gets the umask's permissions.
mkdir -p "$WORK/outside"
for command in "extract ARTS/menu.lg2" "picture DATA/pmap.gif" "indices DATA/pmap.gif" "render ARTS/menu.lg2"; do
    read -ra argv <<<"$command"
    echo outside >"$WORK/outside/victim"
    rm -f "$WORK/out.png"
    ln -s "$WORK/outside/victim" "$WORK/out.png"
    (umask 002; timeout 20 "$TOOL" "${argv[0]}" "$MIVORA_BUILD_DIR/issue/mivora.rs" "${argv[@]:1}" "$WORK/out.png" \
        >/dev/null 2>"$WORK/tool.err")
    status=$?
    check "${argv[0]} over a link: status 0 (got $status: $(cat "$WORK/tool.err"))" test "$status" = 0
    check "${argv[0]}: the link is replaced" test -f "$WORK/out.png" -a ! -L "$WORK/out.png"
    check "${argv[0]}: the file it named is untouched" test "$(cat "$WORK/outside/victim")" = outside
    check "${argv[0]}: the umask's permissions" test "$(stat -c %a "$WORK/out.png")" = 664
done

# check: a tune beside the archive that is a FIFO is reported, and the check goes on.
timeout 60 "$TOOL" check "$WORK/tune/mivora.rs" >"$WORK/check.out"
status=$?
check "check, FIFO tune: status 1 (got $status)" test "$status" = 1
check "check, FIFO tune: reported" grep -qxF "Msx0.xm:1: error: module Msx0.xm: Error loading file: $FIFO" \
    "$WORK/check.out"

# pack: a FIFO in the folder is named and left out.
mkdir -p "$WORK/src/ARTS"
echo text >"$WORK/src/ARTS/a.txt"
mkfifo "$WORK/src/ARTS/pipe"
timeout 20 "$TOOL" pack "$WORK/src" "$WORK/packed.rs" 2>"$WORK/pack.err"
status=$?
check "pack with a FIFO inside: status 0 (got $status)" test "$status" = 0
check "pack: the FIFO is named" grep -qxF "mivora-tool: skipped $WORK/src/ARTS/pipe: not a regular file" \
    "$WORK/pack.err"
check "pack: the file is packed alone" test "$("$TOOL" list "$WORK/packed.rs" | cut -f1)" = ARTS/a.txt

finish
