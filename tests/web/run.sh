#!/bin/bash
# make test-web: the WebAssembly replay against the native one on the sample-issue tour, then
# the page in headless Chromium against the native frames, then the cases every engine runs.
set -euo pipefail
build=${MIVORA_BUILD_DIR:?}
source_dir=${MIVORA_SOURCE_DIR:?}
work=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
# Folders of its own, as in make test: a reading place left in the machine's state folder by
# another run would open the native reader on that page instead of the contents page.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_STATE_HOME=$work/home/.local/state \
    XDG_DATA_HOME=$work/home/.local/share XDG_CACHE_HOME=$work/home/.cache
unset XDG_PICTURES_DIR XDG_DOCUMENTS_DIR
mkdir -p "$XDG_CONFIG_HOME" "$XDG_STATE_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"

echo "== the tour, native and WebAssembly replays compared byte for byte"
mkdir "$work/tour"
(cd "$work/tour" && MIVORA_REPLAY=$source_dir/tests/web/replay-both \
    MIVORA_WEB_REPLAY=$build/web-build/mivora-replay.js bash "$source_dir/tests/e2e/issue_tour.sh")

# A failing part does not hide the parts after it.
status=0
echo "== the page in headless Chromium"
/usr/bin/python3 "$source_dir/tests/web/browser.py" "$build" "$source_dir" "$work/browser" || status=1

echo "== the page in Chromium, Firefox and WebKitGTK, each case from a fresh profile"
/usr/bin/python3 "$source_dir/tests/web/cases.py" "$build" "$source_dir" "$work/engines" || status=1
exit $status
