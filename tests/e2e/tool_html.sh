#!/bin/bash
# mivora-tool html: the sample issue as a web edition, read back in headless Chromium. Every
# page passes tidy; its text segments sit where the layout puts them; Tab walks its links in
# reading order, each with a focus ring; its screenshot is close to `render` of the same
# document. Broken issues are refused with the check's lines; no member name writes outside
# the output folder, and page names do not depend on the order members are met. The output
# folder is written without following links, keeps only this edition's files and names the
# rest. Hostile link targets become text, and clicking everything on their page runs no script.
set -euo pipefail
build=${MIVORA_BUILD_DIR:?}
source=${MIVORA_SOURCE_DIR:?}
tool=$build/mivora-tool
archive=$build/issue/mivora.rs
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Debian's own interpreter: the DevTools client is its python3-websocket package.
python=/usr/bin/python3

fail() { echo "html: $*"; exit 1; }

# ---- Broken issues and odd names (no browser needed) ---------------------------------------
mkdir "$work/sample"
"$tool" list "$archive" | cut -f1 | while read -r name; do
    mkdir -p "$work/sample/$(dirname "$name")"
    "$tool" extract "$archive" "$name" "$work/sample/$name"
done
refused() {  # refused SETUP LINE: the case is refused with the check's LINE, nothing written
    rm -rf "$work/case" "$work/out"
    cp -r "$work/sample" "$work/case"
    (cd "$work/case" && eval "$1")
    status=0
    "$tool" html "$work/case" "$work/out" > "$work/lines" 2> "$work/why" || status=$?
    [ "$status" = 1 ] || fail "case '$1': status $status, want 1"
    grep -qxF -- "$2" "$work/lines" || { cat "$work/lines"; fail "case '$1': want: $2"; }
    grep -q 'the issue has errors; nothing written' "$work/why" || fail "case '$1': no reason on stderr"
    [ ! -e "$work/out" ] || fail "case '$1': something was written"
}
refused 'printf "\r\n<#SELC=ART:ARTS/nope.txt#>x<#ENDS#>" > ARTS/help.txt' \
    'ARTS/help.txt:2: error: ART: target ARTS/nope.txt matches no member'
refused 'printf "\r\n\r\n<#ICON=PICS/nope.png#>" > ARTS/help.txt' \
    'ARTS/help.txt:3: error: picture PICS/nope.png matches no member'

# A warning is shown and the edition still made; a member whose name would climb out of the
# output folder (the reader reads "\" as "/") gets a page of a safe name inside it. (The file
# does not start with "." in its folder: a dot file is no member.)
rm -rf "$work/case"
cp -r "$work/sample" "$work/case"
printf 'lost\r\n' > "$work/case/ARTS/lost.txt"
odd_name=$'ARTS/x\\..\\..\\..\\odd page\x01.txt'
printf 'odd\r\n' > "$work/case/$odd_name"
printf '%s\r\n' "<#SELC=ART:$odd_name#>odd<#ENDS#>" >> "$work/case/ARTS/help.txt"
mkdir "$work/site-parent"
"$tool" html "$work/case" "$work/site-parent/site" > "$work/lines" || fail "odd names: status $?"
grep -qxF 'ARTS/lost.txt:1: warning: no link reaches this article' "$work/lines" || { cat "$work/lines"; fail "no warning"; }
[ "$(ls "$work/site-parent")" = site ] || fail "a file was written beside the output folder: $(ls "$work/site-parent")"
odd=$(cd "$work/site-parent/site" && ls | grep odd) || fail "no page for the odd name"
[[ $odd =~ ^[a-z0-9._~-]+$ && $odd != .* ]] || fail "unsafe page name '$odd'"
grep -qF "href=\"$odd\"" "$work/site-parent/site/arts-help.txt.html" || fail "the help does not link to $odd"
[ ! -e "$work/site-parent/site/arts-lost.txt.html" ] || fail "a page for an article no link reaches"

# An output folder that cannot be one (a file, under a file, a name too long to make): one line
# (a sanitizer's report may follow it), status 1, nothing made: neither the folders on the way
# nor the temporary archive of a folder ISSUE are left.
touch "$work/file"
mkdir -p "$work/tmp"
long=$(printf 'x%.0s' {1..300})
for outdir in "$work/file" "$work/file/site" "$work/made/on/the/way/$long"; do
    status=0
    TMPDIR=$work/tmp "$tool" html "$work/sample" "$outdir" > /dev/null 2> "$work/why" || status=$?
    [ "$status" = 1 ] && [ "$(grep -c '^mivora-tool:' "$work/why")" = 1 ] ||
        { cat "$work/why"; fail "$outdir: status $status"; }
    [ -z "$(ls "$work/tmp")" ] || fail "$outdir: left $(ls "$work/tmp")"
done
[ ! -e "$work/made" ] || fail "the folders made on the way were left"
[ -f "$work/file" ] && [ ! -s "$work/file" ] || fail "the file in the way was changed"
status=0
"$tool" html "$archive" "$work/lang-site" --lang 'en"><x' > /dev/null 2> "$work/why" || status=$?
[ "$status" = 1 ] && [ ! -e "$work/lang-site" ] || fail "a bad --lang: status $status"

# Two members whose names sanitise alike get names of their own, the same whichever the
# help reaches first.
for order in 'a b' 'a_b'; do
    rm -rf "$work/case"
    cp -r "$work/sample" "$work/case"
    printf 'first\r\n' > "$work/case/ARTS/a b.txt"
    printf 'second\r\n' > "$work/case/ARTS/a_b.txt"
    other=$([ "$order" = 'a b' ] && echo a_b || echo 'a b')
    printf '<#SELC=ART:ARTS/%s.txt#>x<#ENDS#>\r\n<#SELC=ART:ARTS/%s.txt#>y<#ENDS#>\r\n' "$order" "$other" \
        >> "$work/case/ARTS/help.txt"
    rm -rf "$work/order"
    "$tool" html "$work/case" "$work/order" > /dev/null || fail "names: status $?"
    (cd "$work/order" && grep -l '>first<' *.html) >> "$work/first-pages"
    (cd "$work/order" && grep -l '>second<' *.html) >> "$work/second-pages"
done
for which in first second; do
    [ "$(sort -u "$work/$which-pages" | wc -l)" = 1 ] || fail "the $which page's name depends on order: $(cat "$work/$which-pages")"
    grep -qxE 'arts-a_b\.txt~[0-9a-f]{8}\.html' "$work/$which-pages" || fail "odd name $(cat "$work/$which-pages")"
done
cmp -s "$work/first-pages" "$work/second-pages" && fail "two members share a page"

# ---- The output folder -----------------------------------------------------------------------
# Links where the edition writes are replaced, never followed; a file of the author's stays
# and is named; files of the last run that this one does not write go, and nothing else.
rm -rf "$work/case"
cp -r "$work/sample" "$work/case"
printf '<#ICON=PICS/extra.png#><#ICAL=A rule & a line#>\r\n<#ICON=PICS/rule.png#>\r\n' > "$work/case/ARTS/extra.txt"
cp "$work/case/PICS/rule.png" "$work/case/PICS/extra.png"
cp "$work/case/ARTS/help.txt" "$work/help.txt"
printf '<#SELC=ART:ARTS/extra.txt#>extra<#ENDS#>\r\n' >> "$work/case/ARTS/help.txt"
out=$work/out-site
mkdir -p "$work/outside" "$out"
echo outside > "$work/outside/keep.txt"
ln -s "$work/outside/keep.txt" "$out/index.html"
ln -s "$work/outside" "$out/pics"
echo mine > "$out/notes.txt"
"$tool" html "$work/case" "$out" > /dev/null 2> "$work/why" || { cat "$work/why"; fail "output folder: status $?"; }
for line in "replaced the link $out/index.html" "replaced the link $out/pics with a folder" \
    "$out/notes.txt is not part of the edition; left alone"; do
    grep -qxF "mivora-tool: html: $line" "$work/why" || { cat "$work/why"; fail "not said: $line"; }
done
[ "$(ls "$work/outside")" = keep.txt ] && [ "$(cat "$work/outside/keep.txt")" = outside ] ||
    fail "written through a link: $(ls -l "$work/outside")"
[ -f "$out/index.html" ] && [ ! -L "$out/index.html" ] && [ -d "$out/pics" ] && [ ! -L "$out/pics" ] ||
    fail "the links were not replaced"
[ -f "$out/arts-extra.txt.html" ] && [ -f "$out/pics/pics-extra.png.png" ] || fail "no page or picture for the extra article"
# A picture is described by the ICAL after its ICON, and is decoration without one.
grep -q '<img class="p" src="pics/pics-extra.png.png" alt="A rule &amp; a line"' "$out/arts-extra.txt.html" &&
    grep -q '<img class="p" src="pics/pics-rule.png.png" alt=""' "$out/arts-extra.txt.html" ||
    fail "pictures' texts: $(grep -o '<img [^>]*>' "$out/arts-extra.txt.html")"
# A manifest that names what is not the edition's own removes nothing of it.
for name in ../outside/keep.txt pics/../../outside/keep.txt notes.txt/../notes.txt; do
    printf '0123456789abcdef %s\n' "$name" >> "$out/.mivora-manifest"
done
ln -s "$work/outside" "$out/fonts"
mkdir "$out/drafts"
cp "$work/help.txt" "$work/case/ARTS/help.txt"
"$tool" html "$work/case" "$out" > /dev/null 2> "$work/why" || { cat "$work/why"; fail "second run: status $?"; }
[ ! -e "$out/arts-extra.txt.html" ] && [ ! -e "$out/pics/pics-extra.png.png" ] || fail "the last run's files stayed"
[ "$(cat "$out/notes.txt")" = mine ] && [ "$(ls "$work/outside")" = keep.txt ] &&
    [ "$(cat "$work/outside/keep.txt")" = outside ] || fail "a file not ours went, or one was written through a link"
[ -d "$out/fonts" ] && [ ! -L "$out/fonts" ] || fail "the fonts link was not replaced"
for name in notes.txt drafts; do
    grep -qxF "mivora-tool: html: $out/$name is not part of the edition; left alone" "$work/why" ||
        { cat "$work/why"; fail "$name not named"; }
done
diff <(cd "$out" && find . -type f ! -name notes.txt ! -name .mivora-manifest | sed 's|^\./||' | sort) \
    <(grep -v '^#' "$out/.mivora-manifest" | cut -d' ' -f2- | sort) || fail "the manifest is not the edition"
# A planted manifest, with or without hashes, removes none of the author's files; a file of the
# edition that the author changed stays too, and is named. One that still holds what the
# edition wrote goes.
cp "$out/pics/pics-rule.png.png" "$work/rule-page.png"
mkdir -p "$out/pics"
echo mine > "$out/README"
echo holiday > "$out/pics/holiday.jpg"
echo changed > "$out/arts-old.txt.html"
cp "$work/rule-page.png" "$out/pics/pics-gone.png.png"
{
    echo '# planted'
    printf 'notes.txt\nREADME\npics/holiday.jpg\n'
    for name in notes.txt README pics/holiday.jpg; do printf '%016x %s\n' 1 "$name"; done
    printf '%s arts-old.txt.html\n' "$(grep ' index.html$' "$out/.mivora-manifest" | cut -c1-16)"
    printf '%s pics/pics-gone.png.png\n' "$(grep ' pics/pics-rule.png.png$' "$out/.mivora-manifest" | cut -c1-16)"
} > "$work/planted"
cp "$work/planted" "$out/.mivora-manifest"
"$tool" html "$work/case" "$out" > /dev/null 2> "$work/why" || { cat "$work/why"; fail "planted manifest: status $?"; }
[ "$(cat "$out/notes.txt" "$out/README" "$out/pics/holiday.jpg" "$out/arts-old.txt.html")" = "$(printf 'mine\nmine\nholiday\nchanged')" ] ||
    fail "a planted manifest removed the author's files: $(ls -R "$out")"
grep -qxF "mivora-tool: html: $out/arts-old.txt.html changed since the edition wrote it; left alone" "$work/why" ||
    { cat "$work/why"; fail "a changed file of the edition was not named"; }
[ ! -e "$out/pics/pics-gone.png.png" ] || fail "a file that holds what the edition wrote stayed"
rm "$out/README" "$out/pics/holiday.jpg" "$out/arts-old.txt.html"

# ---- Hostile link targets ----------------------------------------------------------------
# Only http:, https: and mailto: targets and the edition's pages become links; the rest is
# text, and clicking everything on the page (with its script ban lifted) runs nothing.
rm -rf "$work/case"
cp -r "$work/sample" "$work/case"
{
    printf '<#SELC=URL:javascript:alert(1)#>one<#ENDS#>\r\n'
    printf '<#SELC=URL:JavaScript:alert(2)#>two<#ENDS#>\r\n'
    printf '<#SELC=URL:  javascript:alert(3)#>three<#ENDS#>\r\n'
    printf '<#SELC=URL:\001javascript:alert(4)#>four<#ENDS#>\r\n'
    printf '<#SELC=URL:\tJAVASCRIPT:console.log(5)#>five<#ENDS#>\r\n'
    printf '<#SELC=URL:java\tscript:alert(6)#>six<#ENDS#>\r\n'
    printf '<#SELC=URL:vbscript:msgbox(7)#>seven<#ENDS#>\r\n'
    printf '<#SELC=URL:data:text/html,<script>alert(8)</script>#>eight<#ENDS#>\r\n'
    printf '<#SELC=URL:file:///etc/passwd#>nine<#ENDS#>\r\n'
    printf '<#ICON=PICS/cat.gif*PICS/cath.gif*URL:javascript:alert(10)#>\r\n\r\n'
    printf '<#SELC=URL:http://127.0.0.1:9/"onmouseover="alert(11)#>eleven<#ENDS#>\r\n'
    printf '<#SELC=mailto:x@example.com?body="><script>alert(12)</script>#>twelve<#ENDS#>\r\n'
    printf '<#SELC=URL:HTTPS://127.0.0.1:9/fine#>thirteen<#ENDS#>\r\n'
} > "$work/case/ARTS/hostile.txt"
printf '<#SELC=ART:ARTS/hostile.txt#>hostile<#ENDS#>\r\n' >> "$work/case/ARTS/help.txt"
hostile=$work/hostile-site
"$tool" html "$work/case" "$hostile" > /dev/null || fail "hostile: status $?"
page=$hostile/arts-hostile.txt.html
for word in one two three four five six seven eight nine eleven twelve thirteen; do
    grep -q ">$word<" "$page" || fail "hostile: '$word' is not on the page"
done
bad=$(grep -ho '<a [^>]*>' "$hostile"/*.html | sed 's/.* href="//; s/".*//' |
    grep -viE '^(https?:|mailto:|[a-z0-9._~-]+\.html(#p[0-9]+)?$|#p[0-9]+$)' || true)
[ -z "$bad" ] || fail "hostile: links to $bad"
[ "$(grep -o '<a class="l"' "$page" | wc -l)" = 3 ] || fail "hostile: want 3 links: $(grep -o '<a [^>]*>' "$page")"

# ---- The sample edition --------------------------------------------------------------------
site=$work/site
out=$("$tool" html "$archive" "$site") || fail "sample: status $?: $out"
[ -z "$out" ] || fail "sample: unexpected lines: $out"

# The faces the text is drawn with, as WOFF2 subsets under names of their own (their licences
# reserve the originals' names), with their licences; the whole edition in 1 MB.
ls "$site"/fonts/*.woff2 > /dev/null || fail "no fonts shipped"
ls "$site"/fonts/*copyright* > /dev/null || fail "no font licence shipped"
for font in "$site"/fonts/*.woff2; do
    family=$(fc-scan --format '%{family}' "$font") || fail "${font##*/} does not read as a font"
    [[ $family == "Mivora Web "* ]] || fail "${font##*/} is named '$family'"
done
edition=$(du -sb --exclude=.mivora-manifest "$site" | cut -f1)
echo "edition: $edition bytes, issue $(stat -c %s "$archive") bytes"
[ "$edition" -le 1000000 ] || fail "the edition is $edition bytes, more than 1 MB"

# --lang sets the language of every page.
"$tool" html "$archive" "$work/site-de" --lang de-AT > /dev/null || fail "--lang: status $?"
[ "$(grep -L '<html lang="de-AT">' "$work/site-de"/*.html)" = "" ] || fail "--lang de-AT is not every page's language"

# tidy reads HTML5 and reports what a browser would have to repair, with warnings as failures.
if ! command -v tidy > /dev/null; then fail "tidy is missing: run scripts/install-deps"; fi
for page in "$site"/*.html; do
    report=$(tidy -errors -quiet "$page" 2>&1) || fail "tidy: ${page##*/}: $report"
done

# Documents and their pages: the menu is index.html, ARTS/edit.txt is arts-edit.txt.html.
documents=(ARTS/menu.lg2 $(cd "$source/issue" && ls ARTS/*.txt))
page_of() { [ "$1" = ARTS/menu.lg2 ] && echo index.html || echo "$1.html" | tr 'A-Z/' 'a-z-'; }
for document in "${documents[@]}"; do
    page=$(page_of "$document")
    [ -f "$site/$page" ] || fail "no page $page for $document"
    "$tool" layout "$archive" "$document" > "$work/$page.json"
    "$tool" render "$archive" "$document" "$work/$page.render.png"
done
[ "$(ls "$site"/*.html | wc -l)" = "${#documents[@]}" ] || fail "pages: $(ls "$site")"
# Beside the pages only the style sheet, the pictures, the fonts and the manifest.
[ "$(ls -A "$site" | wc -l)" = $((${#documents[@]} + 4)) ] || fail "files: $(ls -A "$site")"

if ! command -v chromium > /dev/null; then
    echo "SKIP: chromium is not installed (scripts/install-deps installs it); the browser checks did not run"
    exit 77
fi
mkdir "$work/shots"
pages=()
for document in "${documents[@]}"; do pages+=("$(page_of "$document")"); done
"$python" "$source/tests/e2e/html_browser.py" pages chromium "$site" "$work/shots" "${pages[@]}" > "$work/facts.json" ||
    fail "the browser run failed"
"$python" "$source/tests/e2e/html_browser.py" click chromium "$hostile" arts-hostile.txt.html > "$work/clicks" ||
    fail "the hostile page's browser run failed"
[ ! -s "$work/clicks" ] || { cat "$work/clicks"; fail "clicks on the hostile page ran script or went astray"; }

for page in "${pages[@]}"; do
    convert "$work/shots/$page.png" -depth 8 "rgb:$work/$page.web.rgb"
    convert "$work/$page.render.png" -depth 8 "rgb:$work/$page.render.rgb"
done
"$python" - "$work" "$site" <<'PY' || exit 1
import json, os, re, sys
work, site = sys.argv[1:3]
VIEW_TOP, VIEW_BOTTOM = 60, 396
HEIGHT = VIEW_BOTTOM - VIEW_TOP
failed = False

def fail(page, why):
    global failed
    failed = True
    print("html: %s: %s" % (page, why))

# Code page 437 draws pictures for the control codes and 0x7F.
PICTURES = dict(zip(range(1, 32), "☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"))
PICTURES[0x7F] = "⌂"

def text_of(line):
    # The layout writes each byte as \u00XX; the page shows it as its code page 437 character.
    return "".join(PICTURES.get(b) or bytes([b]).decode("cp437") for b in line["text"].encode("latin-1"))

def blank(line):
    return set(line["text"]) == {" "} and not (line["font"] and line["font"]["underline"])

def column_end(lines, start):
    i = start
    while i < len(lines) and lines[i]["bottom"] - lines[start]["top"] < HEIGHT:
        i += 1
    return max(i, start + 1)

def expected(layout):
    """Segments where the viewer draws them (two-column pages one under the other), and the
    screen row where the first page's drawn lines end."""
    lines = layout["lines"]
    out = []
    def add(first, end, top, dx, dy):
        for line in lines[first:end]:
            if line["text"] is not None and not blank(line):
                # A justified row ends where the engine ends it; other text where the browser's
                # advances take it.
                right = line["right"] + dx if line["justify"] and line["breakCount"] else None
                out.append((line["left"] + dx, VIEW_TOP + dy + line["top"] - top, text_of(line), right))
    if layout["twoColumns"]:
        i, page = 0, 0
        while i < len(lines):
            end = column_end(lines, i)
            add(i, end, lines[i]["top"], 0, page * HEIGHT)
            if end < len(lines):
                second, end = end, column_end(lines, end)
                add(second, end, lines[second]["top"], 320, page * HEIGHT)
            i, page = end, page + 1
        return out, VIEW_BOTTOM
    top = lines[0]["top"]
    add(0, len(lines), top, 0, 0)
    return out, VIEW_TOP + lines[column_end(lines, 0) - 1]["bottom"] - top

def links(layout):
    """Targets of the text links the web can follow, in reading order."""
    out, last = [], None
    for line in layout["lines"]:
        command = line["command"]
        if command and command != last and line["isLink"] and re.match(r"(?i)(ART:|URL:|mailto:)", command):
            out.append(command)
        last = command
    return out

for facts in map(json.loads, open(os.path.join(work, "facts.json"))):
    page = facts["page"]
    layout = json.load(open(os.path.join(work, page + ".json")))
    want, drawn_end = expected(layout)
    got = facts["segments"]
    if len(got) != len(want):
        fail(page, "%d text segments on the page, the layout has %d" % (len(got), len(want)))
        continue
    for (x, y, text, right), (gx, gy, gtext, gright) in zip(want, got):
        if gtext.replace("\u00a0", " ") != text or abs(gx - x) > 1 or abs(gy - y) > 1:
            fail(page, "segment %r at (%s, %s), the layout puts %r at (%d, %d)" % (gtext, gx, gy, text, x, y))
            break
        if right is not None and abs(gright - right) > 1:
            fail(page, "justified segment %r ends at %s, the layout's at %d" % (gtext, gright, right))
            break
    if facts["lang"] != "en" or facts["title"] != (layout["title"] or layout["fileName"]):
        fail(page, "lang %r, title %r" % (facts["lang"], facts["title"]))
    # Tab reaches every link, in the order of the page: the text's links first, as they read.
    if facts["walked"] != facts["tab"]:
        fail(page, "Tab walks %s, the links are %s" % (facts["walked"], facts["tab"]))
    if facts["ringless"]:
        fail(page, "no focus ring on %s" % facts["ringless"])
    if not layout["twoColumns"] and facts["places"] != sorted(facts["places"]):
        fail(page, "the links are not in reading order: %s" % facts["places"])
    text_links = [href for href in facts["tab"] if not href.startswith("#") and href != "index.html"]
    want_links = len(links(layout))
    if len(text_links) < want_links:
        fail(page, "%d links, the text has %d" % (len(text_links), want_links))
    for href in facts["tab"]:
        if not re.match(r"(#p\d+$|https?:|mailto:)", href) and not os.path.isfile(os.path.join(site, href)):
            fail(page, "link to a missing page: " + href)

    # The first page against `render` at row 0. Below the last row the viewer draws wholly,
    # the browser shows the next row cut by the view, the viewer the bare panel: that band is
    # left out. The rest is compared in 4 x 4 blocks (averages), so that glyph edges drawn by
    # two rasterisers, and the browser's fractional advances drifting a pixel along a row,
    # mostly average out; a block differs when one of its channels is more than 32 of 255
    # apart. The sample's pages differ in 2 to 7 % of the blocks (anti-aliasing of bold and
    # italic faces, mostly); the same page one row off in 26 % and more, the menu or the
    # gallery without their pictures in 24 % and more. 12 % keeps a margin on both sides.
    web = bytearray(open(os.path.join(work, page + ".web.rgb"), "rb").read())
    ref = open(os.path.join(work, page + ".render.rgb"), "rb").read()
    band = slice(drawn_end * 640 * 3, VIEW_BOTTOM * 640 * 3)
    web[band] = ref[band]
    differing = 0
    for by in range(0, 480, 4):
        for bx in range(0, 640, 4):
            sums = [0] * 6
            for y in range(by, by + 4):
                row = (y * 640 + bx) * 3
                for c in range(12):
                    sums[c % 3] += web[row + c]
                    sums[3 + c % 3] += ref[row + c]
            if max(abs(sums[c] - sums[3 + c]) for c in range(3)) > 32 * 16:
                differing += 1
    share = differing / (160 * 120)
    print("%s: %.1f %% of the blocks differ from render" % (page, 100 * share))
    if share > 0.12:
        fail(page, "the screenshot differs from render in %.1f %% of the blocks" % (100 * share))
sys.exit(1 if failed else 0)
PY
echo "html: all pages pass"
