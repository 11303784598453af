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
# Rows that end and begin in links keep a space between them on the phone, where a link is a
# box of its own: a page of link rows alone, as a list of tunes is.
mkdir "$work/rows"
"$tool" list "$build/issue/mivora.rs" | cut -f1 | while read -r name; do
    mkdir -p "$work/rows/$(dirname "$name")"
    "$tool" extract "$build/issue/mivora.rs" "$name" "$work/rows/$name"
done
printf '<#FTNM=Arial#><#FTSZ=9, 20#><#FTPE=NORM#><#COLR=E0D8C4#>Tunes:\r\n%s\r\n%s\r\n%s\r\n' \
    '<#SELC=URL:https://example.org/a#>City Lights <#ENDS#>' '<#SELC=URL:https://example.org/b#>Night<#ENDS#>' \
    ' <#SELC=URL:https://example.org/c#>Dawn<#ENDS#>' > "$work/rows/ARTS/help.txt"
"$tool" html "$work/rows" "$work/rows-site" > /dev/null 2>&1 || fail "the page of link rows: status $?"
"$python" - "$source/tests/e2e" "$work/rows-site/arts-help.txt.html" <<'PY' || exit 1
import sys, time
sys.path.insert(0, sys.argv[1])
from devtools import Chromium
with Chromium(390, 844) as browser:
    browser.call('Emulation.setDeviceMetricsOverride', width=390, height=844, deviceScaleFactor=3, mobile=True)
    browser.call('Page.navigate', url='file://' + sys.argv[2])
    end = time.time() + 60
    while not browser.evaluate("document.readyState == 'complete' && document.querySelectorAll('.q .l').length"):
        if time.time() > end:
            sys.exit('html reading: the page of link rows did not load')
        time.sleep(0.2)
    gaps = browser.evaluate("""(() => { const links = [...document.querySelectorAll('.q .l')], gaps = [];
        for (let i = 0; i + 1 < links.length; i++) {
            const a = links[i].getBoundingClientRect(), b = links[i + 1].getBoundingClientRect();
            gaps.push([links[i].innerText, links[i + 1].innerText, Math.abs(a.top - b.top) < 2 ? b.left - a.right : null]);
        }
        return gaps; })()""")
bad = [gap for gap in gaps if gap[2] is not None and gap[2] < 3]
if len(gaps) != 2 or bad:
    sys.exit(f'html reading: on the phone the link rows run together: {gaps}')
PY
echo "html reading: all pages pass"
