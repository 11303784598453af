#!/bin/bash
# The replay's determinism under heavy load: e2e.flow_replay_stress with many runs, pinned to
# one core beside a busy loop and free beside a busy loop on every core. Not part of the tests.
#   bench/replay-stress.sh [BUILD_DIR] [RUNS]
set -eu
HERE=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(cd "${1:-$HERE/build}" && pwd)
MIVORA_STRESS_RUNS=${2:-50} MIVORA_STRESS_BUSY=$(nproc) MIVORA_BUILD_DIR="$BUILD" \
    MIVORA_SOURCE_DIR="$HERE" bash "$HERE/tests/e2e/flow_replay_stress.sh"
