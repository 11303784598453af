#!/bin/bash
# scripts/check-layers: src/ keeps its rules, and a tree that breaks each of them once is
# refused with one line per break, at the file and line of the include.
set -u
source "$(dirname "$0")/lib.bash"
CHECK="$MIVORA_SOURCE_DIR/scripts/check-layers"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

python3 "$CHECK" "$MIVORA_SOURCE_DIR/src" > "$WORK/src.txt"
status=$?
check "src/ keeps the rules (status $status)" test "$status" = 0
[ "$status" = 0 ] || cat "$WORK/src.txt"

# put FILE LINE...: a file of the fixture tree.
T="$WORK/tree"
put() {
    local file=$T/$1
    shift
    mkdir -p "$(dirname "$file")"
    printf '%s\n' "$@" > "$file"
}
put core/fatal.h '#pragma once'
put data/archive.h '#pragma once' '#include "core/fatal.h"'
put platform/platform.h '#pragma once'
put platform/sdl/sdl_internal.h '#pragma once' '#include <SDL.h>'
put platform/web/page.cpp '#include <emscripten.h>' '#include "platform/sdl/sdl_internal.h"'
put platform/headless/headless.cpp '#include "platform/platform.h"'
put data/png.cpp '#include <png.h>'
# The breaks, each on line 2.
put core/display.cpp '#include "core/fatal.h"' '#include "data/archive.h"'
put platform/paths.cpp '#include <string>' '#include "../core/fatal.h"'
put platform/scaling.cpp '#include "platform/platform.h"' '#include "platform/sdl/sdl_internal.h"'
put platform/headless/script.cpp '#include "platform/platform.h"' '#include "platform/sdl/sdl_internal.h"'
put viewer/step.cpp '#include "data/archive.h"' '#include "platform/headless/replay.h"'
put platform/headless/replay.h '#pragma once'
put article/page.cpp '#include <cstdio>' '#include <SDL2/SDL.h>'
put data/jpeg.cpp '#include <cstdio>' '#include <png.h>'
put platform/text/text.cpp '#include <ft2build.h>' '#include FT_FREETYPE_H' '#include <zlib.h>'
put platform/sdl/window.cpp '#include <SDL.h>' '#if defined(__EMSCRIPTEN__)'
put tools/main.cpp '#include <string>'

python3 "$CHECK" "$T" > "$WORK/tree.txt"
status=$?
check "the broken tree fails (status $status)" test "$status" = 1
report=$WORK/tree.txt
expect() {  # expect WHAT PATTERN: one line of the report matches
    check "$1" grep -q -- "$2" "$report"
}
# reported WHAT N: the report has N lines, no more.
reported() {
    local lines
    lines=$(wc -l < "$report")
    check "nothing else reported$1 ($lines lines)" test "$lines" = "$2"
    [ "$lines" = "$2" ] || cat "$report"
}
expect "an include up the list" 'core/display.cpp:2: includes data/archive.h, from the data layer above core'
expect "a relative include up the list" 'platform/paths.cpp:2: includes core/fatal.h, from the core layer above platform'
expect "the shared platform into the SDL platform" 'platform/scaling.cpp:2: .*platform/sdl is not for the shared platform pieces'
expect "the headless platform into the SDL platform" 'platform/headless/script.cpp:2: .*platform/sdl is not for platform/headless'
expect "a layer above into an implementation" 'viewer/step.cpp:2: .*platform/headless is not for viewer'
expect "SDL outside the platform" 'article/page.cpp:2: SDL (SDL2/SDL.h) is included only in'
expect "libpng in the wrong decoder" 'data/jpeg.cpp:2: libpng (png.h) is included only in'
expect "zlib anywhere" 'platform/text/text.cpp:3: zlib (zlib.h) is not for src/'
expect "the browser's macro in a desktop file" 'platform/sdl/window.cpp:2: __EMSCRIPTEN__ outside'
expect "a folder the table does not know" 'tools/main.cpp:1: the folder is not in the layer table'
reported "" 10

# The tools beside src/: each on its own layer, and the tool table knows every folder.
R="$WORK/root"
T="$R/src"
put flow/magazine.h '#pragma once'
put check/diagnose.h '#pragma once'
put core/fatal.h '#pragma once'
put platform/picture_writer.h '#pragma once'
put platform/headless/replay.h '#pragma once'
put platform/sdl/sdl_internal.h '#pragma once'
T="$R/tools"
put gen/art.h '#pragma once'
put mivora-tool/commands.h '#pragma once'
put mivora-tool/check_commands.cpp '#include "commands.h"' '#include "check/diagnose.h"' '#include "art.h"' \
    '#include "platform/headless/replay.h"' '#include "flow/magazine.h"'
put mivora-tool/publish_commands.cpp '#include <zlib.h>'
put mivora-replay/main.cpp '#include "platform/sdl/sdl_internal.h"' '#include "commands.h"'
put gen/art.cpp '#include "art.h"' '#include "platform/picture_writer.h"' '#include "flow/magazine.h"' \
    '#include <zlib.h>'
put other/main.cpp '#include <string>'
python3 "$CHECK" "$R/src" > "$WORK/tools.txt"
status=$?
check "the broken tools fail (status $status)" test "$status" = 1
report=$WORK/tools.txt
expect "a tool above its layer" 'tools/mivora-tool/check_commands.cpp:5: includes flow/magazine.h, from the flow layer above tools/mivora-tool'
expect "the generators above the viewer" 'tools/gen/art.cpp:3: includes flow/magazine.h, from the flow layer above tools/gen'
expect "the desktop's platform in the replay" 'tools/mivora-replay/main.cpp:1: .*platform/sdl is not for tools/mivora-replay'
expect "another tool's header" "tools/mivora-replay/main.cpp:2: includes commands.h of another tool"
expect "zlib outside publish" 'tools/gen/art.cpp:4: zlib (zlib.h) is included only in tools/mivora-tool/publish_commands.cpp'
expect "a tool the table does not know" 'tools/other/main.cpp:1: the folder is not in the tool table'
reported " in the tools" 6

finish
