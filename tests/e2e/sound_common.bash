# Shared by the sound_*.sh end-to-end scripts (sourced, not a test of its own).
# A scratch copy of the sample issue and a run of mivora-replay whose stdout, stderr and
# status are kept for the checks.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.bash"
build=${MIVORA_BUILD_DIR:?}
replay=$build/mivora-replay
tool=$build/mivora-tool
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

issue_copy() {
    local dir=$1
    mkdir -p "$dir"
    for f in mivora.rs Msx0.xm Msx1.xm Msx2.xm; do
        [ -f "$build/issue/$f" ] || { echo "the sample issue is not built: $build/issue/$f"; exit 1; }
        cp "$build/issue/$f" "$dir/"
    done
}

# The centre of panel button 5 (music on/off) in the panel the magazine opens with.
hotspot5() {
    "$tool" indices "$1/mivora.rs" DATA/smap2.gif "$work/smap2" >/dev/null
    python3 - "$work/smap2" <<'PY'
import struct, sys
data = open(sys.argv[1], 'rb').read()
w, h = struct.unpack('<ii', data[:8])
px = data[8 + 768:]
pts = [(i % w, i // w) for i, v in enumerate(px) if v == 5]
assert pts, 'no hot spot 5'
xs = sorted(p[0] for p in pts); ys = sorted(p[1] for p in pts)
x, y = xs[len(xs) // 2], ys[len(ys) // 2]
assert px[y * w + x] == 5
print(x, y)
PY
}

# run DIR SCRIPT [replay options...]: sets $out, $err, $status.
run() {
    local dir=$1 script=$2
    shift 2
    fresh_state
    set +e
    (cd "$dir" && "$replay" "$@" "$script" >"$work/stdout" 2>"$work/stderr")
    status=$?
    set -e
    out=$(cat "$work/stdout")
    err=$(cat "$work/stderr")
}

fail() {
    echo "FAIL: $*"
    echo "--- status: $status"
    echo "--- stdout:"; cat "$work/stdout"
    echo "--- stderr:"; cat "$work/stderr"
    exit 1
}

# The cover and the menu take about ten seconds of program time; keys wait until then.
START='dialog 101
ms 12000'
