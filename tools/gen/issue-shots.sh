#!/bin/bash
# Screenshots of the sample issue as the viewer composes its pages: the contents page, three
# articles (one with a hover picture lit, one in two columns) and both panels with a lit button.
# Usage: tools/gen/issue-shots.sh [BUILD_DIR] [OUT_DIR]
set -euo pipefail
build=${1:-build}
out=${2:-$build/issue-shots}
tool=$build/mivora-tool
archive=$build/issue/mivora.rs
mkdir -p "$out"
"$tool" render "$archive" ARTS/menu.lg2 "$out/menu.png" --mouse 100 200
"$tool" render "$archive" ARTS/edit.txt "$out/editorial.png"
"$tool" render "$archive" ARTS/gallery.txt "$out/gallery-hover.png" --mouse 100 190
"$tool" render "$archive" ARTS/feature.txt "$out/feature-two-columns.png" --panel 0
"$tool" render "$archive" ARTS/tracker.txt "$out/tracker-page3.png" --row 30 --mouse 100 300
"$tool" render "$archive" ARTS/panels.txt "$out/panel0-lit.png" --panel 0 --mouse 465 438
"$tool" render "$archive" ARTS/panels.txt "$out/panel1-lit.png" --panel 1 --mouse 455 440
echo "shots in $out"
