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
echo "export: nothing claimed or left behind on a full disk"
