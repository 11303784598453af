#!/bin/bash
# mivora-tool html, for every reader: each page of the sample's edition passes axe-core's WCAG
# 2.1 A and AA rules in a 640 x 480 window and on a 390 x 844 phone; on the phone it is a
# reading view that does not scroll sideways, with text of 16 px or more and links of 24 x 24
# px or more; the rows of a paragraph read as one text to the browser's find and to copying.
set -euo pipefail
build=${MIVORA_BUILD_DIR:?}
source=${MIVORA_SOURCE_DIR:?}
tool=$build/mivora-tool
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python=/usr/bin/python3
axe=$build/npm/node_modules/axe-core/axe.min.js

fail() { echo "html reading: $*"; exit 1; }

if ! command -v chromium > /dev/null; then
    echo "SKIP: chromium is not installed (scripts/install-deps installs it); the browser checks did not run"
    exit 77
fi
[ -f "$axe" ] || fail "axe-core is missing: run scripts/install-npm-deps $build (make test does)"

site=$work/site
"$tool" html "$build/issue/mivora.rs" "$site" > /dev/null || fail "status $?"
mkdir "$work/shots"
(cd "$site" && ls *.html) > "$work/pages"
mapfile -t pages < "$work/pages"
"$python" "$source/tests/e2e/html_browser.py" access chromium "$site" "$axe" "$work/shots" "${pages[@]}" \
    > "$work/access.json" || fail "the browser run failed"
"$python" - "$work/access.json" <<'PY' || exit 1
import json, sys
failed = False
for facts in map(json.loads, open(sys.argv[1])):
    for view in ("desktop", "phone"):
        for violation in facts[view]:
            failed = True
            print("html reading: %s (%s): axe: %s at %s" % (facts["page"], view, violation["id"], violation["nodes"]))
    for what in ("overflow", "small_text", "small_targets"):
        if facts[what]:
            failed = True
            print("html reading: %s (phone): %s: %s" % (facts["page"], what, facts[what]))
sys.exit(1 if failed else 0)
PY

# Find matches across the end of a row, and copying gives the rows' words spaced.
"$python" "$source/tests/e2e/html_browser.py" find chromium "$site" arts-edit.txt.html \
    'that almost nothing' 'beside the program' 'no such words' > "$work/find.json" || fail "the find run failed"
"$python" - "$work/find.json" <<'PY' || exit 1
import json, sys
lines = [json.loads(line) for line in open(sys.argv[1])]
want = {"that almost nothing": True, "beside the program": True, "no such words": False}
failed = False
for line in lines[:-1]:
    if line["found"] != want[line["phrase"]] or line["scrolled"] != want[line["phrase"]]:
        failed = True
        print("html reading: find %r: found %s, scrolled to it %s" % (line["phrase"], line["found"], line["scrolled"]))
copied = " ".join(lines[-1]["copied"].split())
for words in ("rebuilt, and that almost nothing looks different", "that sits beside the program. Inside it"):
    if words not in copied:
        failed = True
        print("html reading: the copy lacks %r: %r" % (words, copied[:300]))
# Paragraphs end with a line break.
for words in ("Hello Again\n", "December morning\n"):
    if words not in lines[-1]["copied"]:
        failed = True
        print("html reading: the copy lacks %r: %r" % (words, copied[:300]))
sys.exit(1 if failed else 0)
PY
echo "html reading: all pages pass"
