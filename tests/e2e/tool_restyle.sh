#!/bin/bash
# Restyling with ordinary pictures. Each member of the sample issue comes back byte for byte
# from its picture: the highlights of both panels from their lit panels, the hot-spot maps
# and the transition map from indexed PNGs, the font from its grid. Then the worked example
# of the author's guide: a new issue's panel recoloured with its highlights and a bold title
# font drawn from the old one, which the reader shows (the tool's render, and the reader's
# own frame under mivora-replay) with the new colours, the lit button and the new letters.
# The example is run from the guide's own text.
# Refusals are the tool's one-line errors.
set -euo pipefail
source "$(dirname "$0")/lib.bash"
build=${MIVORA_BUILD_DIR:?}
tool=$build/mivora-tool
work=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
cd "$work"

# ---- round trips on the sample -------------------------------------------------------------
"$tool" unpack "$build/issue/mivora.rs" sample
cp -r sample before
for variant in 0 1; do
    "$tool" lit sample $variant lit$variant.png
    [ "$(png_header lit$variant.png)" = "640 480 8 2" ] || fail "lit $variant: $(png_header lit$variant.png)"
    "$tool" highlights sample $variant lit$variant.png
done
diff -r before sample || fail "highlights cut from the lit panels differ from the sample's"
for map in smap smap2 pmap; do
    "$tool" map sample/DATA/$map.gif $map.png
    [ "$(png_header $map.png)" = "640 480 8 3" ] || fail "$map.png: $(png_header $map.png)"
    "$tool" map $map.png $map.gif
    cmp -s $map.gif sample/DATA/$map.gif || fail "$map.gif does not come back from its PNG"
done
"$tool" font sample/DATA/font1.fnt font.png
[ "$(png_header font.png)" = "145 273 8 2" ] || fail "font.png: $(png_header font.png)"
"$tool" font font.png font1.fnt
cmp -s font1.fnt sample/DATA/font1.fnt || fail "the font does not come back from its grid"
# The grid holds code 'A' (65: row 4, column 1) at (1 + 9, 1 + 4 * 17): its top-left pixel is
# paper, the grid line left of it is not.
[ "$(pixel font.png 10 69)" = 000000 ] && [ "$(pixel font.png 9 69)" != 000000 ] ||
    fail "the grid is not where the guide says"

# ---- the guide's worked example -------------------------------------------------------------
# Its commands exactly as the guide gives them (the preview aside), the tool of this build
# standing in for the installed one.
python3 - "$MIVORA_SOURCE_DIR/docs/authoring.md" >example.sh <<'PY'
import sys
text = open(sys.argv[1]).read()
block = text[text.index('The worked example gives'):].split('\n\n')[1]
for line in block.splitlines():
    line = line[4:]
    if not line.startswith(('mivora --preview', 'mivora-tool check')):
        print(line)
PY
grep -q '^mivora-tool highlights' example.sh && grep -q '^mivora-tool font glyphs.png' example.sh ||
    fail "the guide's worked example was not found: $(cat example.sh)"
"$tool" new plain --title "Night Owl" >/dev/null
mivora-tool() { "$tool" "$@"; }
# shellcheck disable=SC1091 # made above
source example.sh >/dev/null
unset -f mivora-tool
mv night-owl mag
out=$("$tool" check mag) || fail "the restyled issue: status $?: $out"
[ -z "$out" ] || fail "the restyled issue does not check clean: $out"

cmp -s mag/DATA/panel1.png plain/DATA/panel1.png && fail "the panel was not recoloured"
cmp -s mag/data/tt_5.dat plain/data/tt_5.dat && fail "the highlight was not recoloured"
cmp -s mag/DATA/font1.fnt plain/DATA/font1.fnt && fail "the font did not change"
"$tool" pack mag mag.rs 2>/dev/null
"$tool" pack plain plain.rs 2>/dev/null
# The mouse on MUSIC (value 5) of panel 1.
"$tool" render mag.rs ARTS/menu.lg2 restyled.png --panel 1 --mouse 348 440 >/dev/null
"$tool" render plain.rs ARTS/menu.lg2 old.png --panel 1 --mouse 348 440 >/dev/null
# The lit button is the recoloured lit picture, the other buttons and the rest the recoloured
# panel; all of it differs from the old colours.
"$tool" lit mag 1 expected-lit.png
[ "$(pixel restyled.png 348 460)" = "$(pixel expected-lit.png 348 460)" ] || fail "the lit button"
[ "$(pixel restyled.png 564 460)" = "$(pixel mag/DATA/panel1.png 564 460)" ] || fail "an unlit button"
[ "$(pixel restyled.png 348 460)" != "$(pixel old.png 348 460)" ] || fail "the lit button has its old colour"
[ "$(pixel restyled.png 20 440)" != "$(pixel old.png 20 440)" ] || fail "the panel has its old colour"
# The title, in red, is bolder: more of its pixels are ink.
red() { pixels "$1" 40 34 560 24 | grep -c '^ff0000$' || true; }
(($(red restyled.png) > $(red old.png) + 50)) || fail "the title is not bolder: $(red restyled.png) vs $(red old.png) red pixels"

# The reader's own frame of the same page is the tool's render.
mkdir run
cp mag.rs run/mivora.rs
cp mag/Msx?.xm run/
cfg_write run/mivora.cfg "${QUIET_CFG[@]}"
printf 'dialog 101\nms 12000\nmove 348 440\nframes 3\nshot ../frame.png\nkey 88\n' >script.txt
(cd run && fresh_state && "$build/mivora-replay" ../script.txt >../out.txt 2>../err.txt) ||
    fail "the reader on the restyled issue: $(cat out.txt err.txt)"
cmp -s frame.png restyled.png || fail "the reader's frame is not the render of the restyled issue"

# ---- refusals -------------------------------------------------------------------------------
refused() {  # refused LINE COMMAND...: status 1, nothing on stdout, LINE on stderr
    local want=$1 status=0
    shift
    "$tool" "$@" >out.txt 2>err.txt || status=$?
    [ "$status" = 1 ] && [ ! -s out.txt ] && [ "$(cat err.txt)" = "$want" ] ||
        fail "$*: status $status, stdout [$(cat out.txt)], stderr [$(cat err.txt)], want [$want]"
}
convert -size 640x480 xc:gray50 -type TrueColor PNG24:rgb.png
convert -size 64x48 xc:black -type Palette PNG8:small.png
refused "mivora-tool: Bad panel variant ! [2: give 0 or 1]" lit mag 2 x.png
refused "mivora-tool: Not a directory ! [mag.rs: highlights are written into an issue folder]" highlights mag.rs 1 lit.png
refused "mivora-tool: Bad picture size ! [small.png: 64 x 48, not 640 x 480]" highlights mag 1 small.png
refused "mivora-tool: nothere.png: no such file or folder" highlights mag 1 nothere.png
# Windows has no FIFOs (make test-windows).
if [ -z "${MIVORA_TEST_WINDOWS:-}" ]; then
    mkfifo pipe.png
    refused "mivora-tool: Cannot read file ! [pipe.png: a FIFO, not a regular file]" font pipe.png x.fnt
fi
refused "mivora-tool: PNG - format error ! [rgb.png: not an indexed (palette) or grey picture; save it as indexed]" map rgb.png x.gif
refused "mivora-tool: Bad picture size ! [small.png: 64 x 48; a hot-spot map is 640 x 480]" map small.png x.gif
refused "mivora-tool: Bad picture size ! [small.png: 64 x 48, not 145 x 273]" font small.png x.fnt
head -c 4095 mag/DATA/font1.fnt >short.fnt
refused "mivora-tool: ERROR IN *.FNT FILE ! [short.fnt: 4095 bytes, not 4096]" font short.fnt x.png
[ ! -e x.png ] && [ ! -e x.gif ] && [ ! -e x.fnt ] || fail "a refusal wrote its output"
echo "restyle: ok"
