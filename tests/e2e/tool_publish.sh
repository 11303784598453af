#!/bin/bash
# mivora-tool publish: without the web reader it says how to get it and writes nothing; with
# one (a stand-in here: the real one needs `make web`, and make test-web serves the real folder
# in Chromium) the folder holds the reader without the build's own issue, the issue's archive
# and tunes, files.json, the edition under text/, the README and gzip copies that unpack to
# the files (the program's LZMA copies come from the reader). A folder issue is packed (with
# --cp437 as pack --cp437 packs it); an issue with errors or a folder in use writes nothing.
set -euo pipefail
build=${MIVORA_BUILD_DIR:?}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
archive=$build/issue/mivora.rs

fail() { echo "publish: $*"; exit 1; }

# The tool alone in a folder: no web/ beside it, no share/mivora/web above it.
mkdir -p "$work/alone/bin"
cp "$build/mivora-tool" "$work/alone/bin/"
status=0
"$work/alone/bin/mivora-tool" publish "$archive" "$work/out" > /dev/null 2> "$work/why" || status=$?
[ "$status" = 1 ] || fail "without the web reader: status $status, want 1"
grep -q 'make web' "$work/why" || fail "without the web reader it does not say how to get it: $(cat "$work/why")"
[ ! -e "$work/out" ] || fail "without the web reader something was written"

# A stand-in reader beside the tool, with a sample issue of its own that must stay behind.
reader=$work/alone/bin/web
mkdir -p "$reader/icons"
for name in index.html sw.js manifest.webmanifest mivora.js mivora.wasm mivora.data; do
    head -c 3000 /dev/urandom | base64 > "$reader/$name"
done
echo png > "$reader/icons/48.png"
head -c 1000 /dev/urandom > "$reader/mivora.wasm.lzma"  # the web build's LZMA copy
echo stale > "$reader/mivora.rs"
echo stale > "$reader/mivora.rs.lzma"
echo stale > "$reader/Msx0.xm"
echo '{}' > "$reader/files.json"
tool=$work/alone/bin/mivora-tool

"$tool" publish "$archive" "$work/out" > "$work/lines" || fail "publish failed: $(cat "$work/lines")"
out=$work/out
for name in index.html sw.js manifest.webmanifest mivora.js mivora.wasm mivora.data icons/48.png; do
    cmp -s "$reader/$name" "$out/$name" || fail "$name is not the reader's"
done
cmp -s "$archive" "$out/mivora.rs" || fail "mivora.rs is not the issue's archive"
for tune in Msx0.xm Msx1.xm Msx2.xm; do
    cmp -s "$build/issue/$tune" "$out/$tune" || fail "$tune is not the issue's"
done
[ -s "$out/text/index.html" ] || fail "no web edition under text/"
grep -q 'static' "$out/README.txt" || fail "no README on hosting"
/usr/bin/python3 - "$out" <<'PY' || fail "files.json does not list the folder"
import json, os, sys
out = sys.argv[1]
files = json.load(open(os.path.join(out, 'files.json')))
for part in ('program', 'issue'):
    for name, size in files[part].items():
        assert os.path.getsize(os.path.join(out, name)) == size, name
assert set(files['issue']) == {'mivora.rs', 'Msx0.xm', 'Msx1.xm', 'Msx2.xm'}, files['issue']
assert files['text'] == 'text/index.html'
# The program's LZMA copy comes along and is the one the page loads; the issue's are gzip.
assert files['lzma'] == {'mivora.wasm': 1000}, files['lzma']
assert 'mivora.wasm' not in files['gzip'] and 'mivora.rs' in files['gzip'], files['gzip']
assert not os.path.exists(os.path.join(out, 'mivora.rs.lzma'))
PY
for name in mivora.rs Msx0.xm mivora.wasm text/index.html; do
    gunzip -c "$out/$name.gz" | cmp -s - "$out/$name" || fail "$name.gz does not unpack to $name"
done
[ ! -e "$out/icons/48.png.gz" ] || fail "a PNG got a gzip copy"

# A folder in use is refused whole.
status=0
"$tool" publish "$archive" "$out" > /dev/null 2> "$work/why" || status=$?
[ "$status" = 1 ] && grep -q 'not empty' "$work/why" || fail "a folder in use: status $status, $(cat "$work/why")"

# A folder issue is packed; one with an error writes nothing.
mkdir "$work/sample"
"$tool" list "$archive" | cut -f1 | while read -r name; do
    mkdir -p "$work/sample/$(dirname "$name")"
    "$tool" extract "$archive" "$name" "$work/sample/$name"
done
cp "$build/issue/Msx0.xm" "$work/sample/"
"$tool" publish "$work/sample" "$work/folder" > /dev/null || fail "a folder issue was not published"
"$tool" list "$work/folder/mivora.rs" | grep -q '^ARTS/menu.lg2' || fail "the folder was not packed"
[ -e "$work/folder/Msx0.xm" ] || fail "the folder's tune was left behind"
# With --cp437 a folder's UTF-8 document is shipped as pack --cp437 packs it.
printf '\342\200\234Caf\303\251 cr\303\250me\342\200\235 \342\200\223 help\r\n' > "$work/sample/ARTS/help.txt"
"$tool" publish "$work/sample" "$work/cp437" --cp437 > /dev/null 2>&1 || fail "publish --cp437: status $?"
[ "$("$tool" extract "$work/cp437/mivora.rs" ARTS/help.txt)" = "$(printf '"Caf\202 cr\212me" - help\r')" ] ||
    fail "publish --cp437 shipped: $("$tool" extract "$work/cp437/mivora.rs" ARTS/help.txt | od -c | head -3)"
printf '\r\n<#SELC=ART:ARTS/nope.txt#>x<#ENDS#>' > "$work/sample/ARTS/help.txt"
status=0
"$tool" publish "$work/sample" "$work/broken" > /dev/null 2>&1 || status=$?
[ "$status" = 1 ] || fail "an issue with an error: status $status, want 1"
[ ! -e "$work/broken" ] || fail "an issue with an error: something was written"
"$tool" extract "$archive" ARTS/help.txt "$work/sample/ARTS/help.txt"

# ---- Hostile issue folders and output folders --------------------------------------------------
# Tunes and settings that link out of the issue's folder stay behind, each named; what the site
# holds is readable by anyone (the umask's permissions, not a temporary file's 0600).
echo not-for-the-site-7c1f > "$work/secret"
chmod 640 "$work/secret"
cp -r "$work/sample" "$work/links"
for name in Msx1.xm Extra.xm mivora.cfg; do ln -s "$work/secret" "$work/links/$name"; done
(umask 022; "$tool" publish "$work/links" "$work/links-site" > /dev/null 2> "$work/why") ||
    fail "links out of the folder: status $?: $(cat "$work/why")"
for name in Msx1.xm Extra.xm mivora.cfg; do
    [ ! -e "$work/links-site/$name" ] || fail "$name, a link out of the folder, was copied"
    grep -qxF "mivora-tool: skipped $work/links/$name: link leaves the directory" "$work/why" ||
        fail "$name not named: $(cat "$work/why")"
done
! grep -rq not-for-the-site-7c1f "$work/links-site" || fail "the secret is in the site"
[ -z "$(find "$work/links-site" -type f ! -perm 644)" ] && [ -z "$(find "$work/links-site" -type d ! -perm 755)" ] ||
    fail "permissions: $(find "$work/links-site" ! -perm 644 ! -perm 755 -printf '%m %p\n')"

# An OUTDIR inside the issue's folder is left out of the issue; the issue's own folder is
# refused with nothing written, by publish and html alike.
"$tool" publish "$work/sample" "$work/sample/www" > /dev/null 2> "$work/why" || fail "OUTDIR inside: status $?: $(cat "$work/why")"
"$tool" list "$work/sample/www/mivora.rs" | cut -f1 | sort > "$work/inside.txt"
"$tool" list "$work/folder/mivora.rs" | cut -f1 | sort | diff - "$work/inside.txt" || fail "OUTDIR inside changed the members"
"$tool" html "$work/sample" "$work/sample/www2" 2> /dev/null || fail "html OUTDIR inside: status $?"
"$tool" html "$work/sample" "$work/sample/www2" 2> "$work/why" || fail "html OUTDIR inside again: status $?"
grep -qxF "mivora-tool: skipped $work/sample/www2: the output folder" "$work/why" || fail "html packed its own edition: $(cat "$work/why")"
rm -rf "$work/sample/www" "$work/sample/www2"
before=$(cd "$work/sample" && find . -printf '%p %s %T@\n' | sort)
for command in publish html; do
    status=0
    "$tool" "$command" "$work/sample" "$work/sample/" > /dev/null 2> "$work/why" || status=$?
    [ "$status" = 1 ] || fail "$command into the issue's own folder: status $status"
    [ "$command" = publish ] ||
        grep -qxF "mivora-tool: html: $work/sample/ is the issue's own folder; nothing written" "$work/why" ||
        fail "html into the issue's own folder: $(cat "$work/why")"
    [ "$(cd "$work/sample" && find . -printf '%p %s %T@\n' | sort)" = "$before" ] ||
        fail "$command into the issue's own folder wrote something"
done

# A link given as OUTDIR is replaced, and the folder it named stays empty.
mkdir "$work/elsewhere"
ln -s "$work/elsewhere" "$work/linked"
"$tool" publish "$archive" "$work/linked" > /dev/null || fail "OUTDIR a link: status $?"
[ -d "$work/linked" ] && [ ! -L "$work/linked" ] && [ -z "$(ls -A "$work/elsewhere")" ] ||
    fail "OUTDIR a link was written through"

# A folder that holds an archive and no sources (the build's issue/) is that archive.
"$tool" publish "$build/issue" "$work/release" > /dev/null 2> "$work/why" || fail "the build's issue folder: $(cat "$work/why")"
cmp -s "$archive" "$work/release/mivora.rs" || fail "the build's issue folder was not taken as its archive"

# The page and its manifest carry the issue's name: the title of its contents page, or
# --title TEXT; the settings beside the issue are listed for the page to load.
mkdir -p "$work/named/bin/web"
cp "$build/mivora-tool" "$work/named/bin/"
cp -r "$reader/." "$work/named/bin/web/"
printf '<head><title>Mivora</title></head><div><h1>Mivora</h1><canvas></canvas></div>\n' > "$work/named/bin/web/index.html"
printf '{\n  "name": "Mivora",\n  "short_name": "Mivora",\n  "description": "The disk magazine Mivora, read in the browser.",\n  "display": "fullscreen"\n}\n' \
    > "$work/named/bin/web/manifest.webmanifest"
cp "$archive" "$work/named/mivora.rs"
printf 'settings' > "$work/named/mivora.cfg"
for title in '' 'Night & "Day" <2>'; do
    rm -rf "$work/named/site"
    "$work/named/bin/mivora-tool" publish "$work/named/mivora.rs" "$work/named/site" ${title:+--title "$title"} > /dev/null 2>&1 ||
        fail "publish ${title:+--title $title}: status $?"
    /usr/bin/python3 - "$work/named/site" "$title" <<'PY' || fail "the page is not named after the issue (${title:-its contents page})"
import html, json, os, re, sys
site, title = sys.argv[1], sys.argv[2]
edition = open(os.path.join(site, 'text/index.html'), encoding='utf-8').read()
want = title or html.unescape(re.search('<title>(.*?)</title>', edition).group(1))
assert want and want != 'Mivora', want
page = open(os.path.join(site, 'index.html'), encoding='utf-8').read()
assert f'<title>{html.escape(want, quote=False)}</title>' in page.replace('&quot;', '"'), page
assert f'<h1>{html.escape(want, quote=False)}</h1>' in page.replace('&quot;', '"'), page
manifest = json.load(open(os.path.join(site, 'manifest.webmanifest'), encoding='utf-8'))
assert manifest['name'] == manifest['short_name'] == want, manifest
assert want in manifest['description'] and manifest['display'] == 'fullscreen', manifest
files = json.load(open(os.path.join(site, 'files.json')))
assert files['issue'].get('mivora.cfg') == 8, files['issue']
PY
done

# A full disk (a small tmpfs, for root only): the system's reason, and nothing left on it.
if [ "$(id -u)" = 0 ] && mkdir "$work/small" && mount -t tmpfs -o size=1m tmpfs "$work/small" 2>/dev/null; then
    trap 'umount "$work/small" 2>/dev/null || true; rm -rf "$work"' EXIT
    status=0
    "$tool" publish "$work/sample" "$work/small/site" > /dev/null 2> "$work/why" || status=$?
    left=$(ls -A "$work/small")
    umount "$work/small"
    [ "$status" = 1 ] && grep -q 'No space left on device' "$work/why" && [ -z "$left" ] ||
        fail "a full disk: status $status, left [$left], $(cat "$work/why")"
else
    echo "publish: a full disk is not tried (it needs root for a small tmpfs)"
fi
echo "publish: not built, a stand-in reader, a folder issue and a broken one all as they should be"
