#!/bin/bash
# Line ends: the whole sample issue with bare line feeds (what Linux editors write) reads exactly
# as it does with carriage return and line feed: every document lays out to the same JSON,
# renders to the same pixels, and the web edition is the same, file for file.
set -euo pipefail
build=${MIVORA_BUILD_DIR:?}
tool=$build/mivora-tool
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

"$tool" unpack "$build/issue/mivora.rs" crlf
cp -r crlf lf
documents=$(cd crlf && ls ARTS/*)
for document in $documents; do
    grep -q $'\r$' "crlf/$document" || { echo "FAIL: $document has no CR LF to compare with"; exit 1; }
    sed -i 's/\r$//' "lf/$document"
done
"$tool" pack lf lf.rs
status=0
for document in $documents; do
    "$tool" layout "$build/issue/mivora.rs" "$document" > crlf.json
    "$tool" layout lf.rs "$document" > lf.json
    cmp -s crlf.json lf.json || { echo "FAIL: $document lays out otherwise with LF"; diff crlf.json lf.json | head -5; status=1; }
    "$tool" render "$build/issue/mivora.rs" "$document" crlf.png > /dev/null
    "$tool" render lf.rs "$document" lf.png > /dev/null
    cmp -s crlf.png lf.png || { echo "FAIL: $document renders otherwise with LF"; status=1; }
done
"$tool" html crlf crlf-web > /dev/null
"$tool" html lf lf-web > /dev/null
diff -r crlf-web lf-web > /dev/null || { echo "FAIL: the web edition differs with LF"; diff -r crlf-web lf-web | head -5; status=1; }
[ $status = 0 ] && echo "line ends: $(echo $documents | wc -w) documents read the same with LF as with CR LF"
exit $status
