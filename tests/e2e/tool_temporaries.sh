#!/bin/bash
# `check` and `html` read a folder through a temporary archive; however they fail (a fatal
# error, an uncaught error that aborts, errors in the issue) it is gone afterwards.
set -euo pipefail
tool="$MIVORA_BUILD_DIR/mivora-tool"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
export TMPDIR=$work/tmp
mkdir tmp
ulimit -c 0
failures=0

# The sample issue unpacked, and a copy with a tag left open in its help.
mkdir sample
"$tool" list "$MIVORA_BUILD_DIR/issue/mivora.rs" | cut -f1 | while read -r name; do
    mkdir -p "sample/$(dirname "$name")"
    "$tool" extract "$MIVORA_BUILD_DIR/issue/mivora.rs" "$name" "sample/$name"
done
cp -r sample broken
printf '<#TITL=open' >>broken/ARTS/help.txt
touch a-file
mkdir css-folder css-folder/edition.css

while IFS='|' read -r what command; do
    set +e
    eval "$command" >/dev/null 2>&1
    status=$?
    set -e
    left=$(ls -A tmp)
    if [ "$status" = 0 ] || [ -n "$left" ]; then
        echo "FAIL $what: status $status, left behind: $left"
        failures=$((failures + 1))
    fi
    rm -rf tmp/*
done <<'EOF2'
html, OUTDIR under a file|"$tool" html sample a-file/out
html, a page that cannot be written|"$tool" html sample css-folder
html of an issue with errors|"$tool" html broken out
check of an issue with errors|"$tool" check broken
EOF2
[ "$failures" = 0 ] && echo "temporaries: none left by a failed check or html"
