#!/bin/bash
# make test-web: the WebAssembly replay against the native one on the sample-issue tour, then
# the page in headless Chromium against the native frames.
set -euo pipefail
build=${MIVORA_BUILD_DIR:?}
source_dir=${MIVORA_SOURCE_DIR:?}
work=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT

echo "== the tour, native and WebAssembly replays compared byte for byte"
mkdir "$work/tour"
(cd "$work/tour" && MIVORA_REPLAY=$source_dir/tests/web/replay-both \
    MIVORA_WEB_REPLAY=$build/web-build/mivora-replay.js bash "$source_dir/tests/e2e/issue_tour.sh")

echo "== the page in headless Chromium"
/usr/bin/python3 "$source_dir/tests/web/browser.py" "$build" "$source_dir" "$work/browser"
