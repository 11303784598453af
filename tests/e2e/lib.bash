# Shared by every end-to-end script (sourced): folders of the script's own, the settings file
# by field name, and pictures read and written through ImageMagick.

# The reader's folders are the script's own, never the machine's: a home and the XDG folders
# under the script's work folder, made afresh. Each run of the reader gets a state folder of
# its own (fresh_state), so that no run resumes where another stopped unless a test is about
# that. A script run by another names its folder (MIVORA_TEST_NAME), so that it does not share
# the folder of its own run as a test.
TEST_HOME="${MIVORA_BUILD_DIR:-${TMPDIR:-/tmp}}/tests/e2e-work/${MIVORA_TEST_NAME:-$(basename "$0" .sh)}/home"
rm -rf "$TEST_HOME"
mkdir -p "$TEST_HOME/.config" "$TEST_HOME/.local/share" "$TEST_HOME/.cache" "$TEST_HOME/state"
export HOME="$TEST_HOME" XDG_CONFIG_HOME="$TEST_HOME/.config" XDG_DATA_HOME="$TEST_HOME/.local/share"
export XDG_CACHE_HOME="$TEST_HOME/.cache" XDG_STATE_HOME="$TEST_HOME/state"
unset XDG_PICTURES_DIR XDG_DOCUMENTS_DIR
# Detail lines of the log only where a test asks for them.
unset MIVORA_LOG

fresh_state() {
    XDG_STATE_HOME=$(mktemp -d "$TEST_HOME/state-XXXXXX")
    export XDG_STATE_HOME
}

# The settings record in file order, and the setup's defaults.
CFG_FIELDS=(WaitVsync UseMMX UseBltFast UseMsxPlayer CrossFade SoftScroll PlasmaLike UseScroll
    CursorHide StartingTune SoundQuality SoftScrollSpeed MusicPlayer FmodOut
    ScrollWithoutBackground)
CFG_DEFAULTS=(1 0 1 1 1 0 1 1 1 203 208 16 217 219 0)

# Settings for runs whose frames must not depend on effects: no vsync, the silent player, no
# cross-fade, scrolling effects or cursor hiding, slides of 32 pixels.
QUIET_CFG=(WaitVsync=0 UseBltFast=0 UseMsxPlayer=0 CrossFade=0 PlasmaLike=0 UseScroll=0
    CursorHide=0 SoftScrollSpeed=32)

cfg_index() {
    local i
    for i in "${!CFG_FIELDS[@]}"; do
        [ "${CFG_FIELDS[$i]}" = "$1" ] && { echo "$i"; return 0; }
    done
    echo "no settings field '$1'" >&2
    return 1
}

# cfg_write FILE [Field=value ...]: the 60-byte file, little-endian int32 per field; fields not
# named keep their defaults. A later pair overrides an earlier one.
cfg_write() {
    local file=$1 kv i out=""
    shift
    local -a values=("${CFG_DEFAULTS[@]}")
    for kv in "$@"; do
        i=$(cfg_index "${kv%%=*}") || return 1
        values[i]=${kv#*=}
    done
    for i in "${values[@]}"; do
        out+=$(printf '\\x%02x\\x%02x\\x%02x\\x%02x' $((i & 255)) $((i >> 8 & 255)) \
            $((i >> 16 & 255)) $((i >> 24 & 255)))
    done
    printf "$out" >"$file"
}

# cfg_field FILE Field: the field's value as the file holds it.
cfg_field() {
    local i
    i=$(cfg_index "$2") || return 1
    od --endian=little -An -td4 -j $((4 * i)) -N4 "$1" | tr -d ' '
}

# pixels FILE X Y W H: the box's pixels, one RRGGBB a line (lower case), rows top-down.
pixels() {
    convert "$1" -crop "${4}x${5}+${2}+${3}" +repage -depth 8 rgb:- | od -An -v -tx1 -w3 | tr -d ' '
}

pixel() {
    pixels "$1" "$2" "$3" 1 1
}

# "WIDTH HEIGHT BITDEPTH COLOURTYPE" of a PNG file as stored.
png_header() {
    identify -format '%w %h %[png:IHDR.bit-depth-orig] %[png:IHDR.color-type-orig]' "$1"
}

# png_from_rgb W H OUT: an 8-bit RGB PNG of the raw RGB bytes on standard input.
png_from_rgb() {
    convert -size "${1}x${2}" -depth 8 rgb:- "PNG24:$3"
}

# check WHAT COMMAND...: counts the command's outcome, naming WHAT when it fails; finish prints
# the tally and fails the script if anything failed.
failures=0
passed=0
# A script that stops at its first fault says what it was (scripts that go on use check).
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

check() {
    local what=$1
    shift
    if "$@"; then passed=$((passed + 1)); else echo "FAIL: $what"; failures=$((failures + 1)); fi
}
finish() {
    echo "$passed passed, $failures failed"
    [ "$failures" = 0 ]
}

# preload PROGRAM LIB: what LD_PRELOAD holds to load LIB into PROGRAM. Under AddressSanitizer
# the sanitizer's runtime has to come first.
preload() {
    local asan
    asan=$(ldd "$1" | awk '/libasan/ { print $3 }')
    echo "${asan:+$asan:}$2"
}
