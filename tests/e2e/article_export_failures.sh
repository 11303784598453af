#!/bin/bash
# S when the text cannot be written: "saved" is said only for a file that was written whole; a
# file cut short on a full disk is removed again and the reason named; the reader goes on. A
# limit on file sizes (ulimit -f, with SIGXFSZ ignored so that a write fails with EFBIG) stands
# in for the full disk; the program's lines go to a pipe, which the limit spares.
source "$MIVORA_SOURCE_DIR/tests/e2e/flow_lib.bash"

stage_panels
printf '<#TITL=Menu#>Text worth keeping\r\n' >stage/ARTS/menu.lg2
pack
write_cfg
export HOME=$WORK/home XDG_CONFIG_HOME=$WORK/home/.config
mkdir -p "$HOME"
printf '%s\ntap 83\nframes 3\ntap 83\nframes 3\ntap 88\n' "$START" >save.txt

# limited BLOCKS: the run under a file size limit of BLOCKS; its lines on stderr in out.txt.
limited() {
    set +e
    (trap '' XFSZ; ulimit -f "$1"; exec "$REPLAY" save.txt >/dev/null) 2>&1 | cat >out.txt
    STATUS=${PIPESTATUS[0]}
    set -e
}

limited 0
expect_status 0
grep -q 'export: saved' out.txt && fail "a file not written was said saved: $(cat out.txt)"
for n in 0 1; do
    grep -qx "export: cannot write art-$n.txt: File too large" out.txt ||
        fail "art-$n.txt: no reason given: $(cat out.txt)"
done
ls art-*.txt 2>/dev/null && fail "a partial export was left behind"

limited unlimited
expect_status 0
grep -qx 'export: saved art-0.txt' out.txt || fail "no export with room: $(cat out.txt)"
[ "$(cat art-0.txt)" = $'Text worth keeping\r' ] || fail "art-0.txt holds $(od -c art-0.txt)"
# A current folder that is read-only sends S to the documents folder; a user-dirs.dirs that is
# a FIFO is no settings file (read without waiting), so that is the home folder. Root writes
# anywhere: for root the folder is a read-only mount of itself.
mkdir -p "$HOME/.config" readonly
mkfifo "$HOME/.config/user-dirs.dirs"
cp mivora.rs mivora.cfg readonly/
if [ "$(id -u)" = 0 ]; then
    mount --bind readonly readonly && mount -o remount,bind,ro readonly || fail "cannot mount a read-only folder"
    trap 'umount "$WORK/readonly" 2>/dev/null || true; [ -n "${KEEP:-}" ] || rm -rf "$WORK"' EXIT
else
    chmod a-w readonly
fi
(cd readonly && timeout 60 "$REPLAY" ../save.txt >/dev/null 2>../out.txt) || fail "S in a read-only folder: status $?"
[ -f "$HOME/art-0.txt" ] || fail "S in a read-only folder saved nothing in the home folder: $(cat out.txt)"
if [ "$(id -u)" = 0 ]; then umount readonly; else chmod u+w readonly; fi
echo "export: nothing claimed or left behind on a full disk"
