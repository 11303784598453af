#!/bin/bash
# scripts/analyse: clang-tidy and cppcheck find nothing in src/ and tools/ (.clang-tidy,
# .cppcheck). A second run takes the results of the files that did not change from the build's
# cache.
set -u
source "$(dirname "$0")/lib.bash"

python3 "$MIVORA_SOURCE_DIR/scripts/analyse" "$MIVORA_BUILD_DIR" > analyse.txt 2> analyse.err
status=$?
check "the analysers find nothing (status $status)" test "$status" = 0
[ "$status" = 0 ] || cat analyse.txt analyse.err
finish
