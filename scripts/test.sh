#!/usr/bin/env bash
# Sets up, builds and runs all tests of one flavour (release by default; asan, tsan).
# Usage: scripts/test.sh [flavour] [ctest arguments...]
set -euo pipefail
cd "$(dirname "$0")/.."
flavour=${1:-release}
shift || true
scripts/setup.sh
scripts/build.sh "$flavour"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}
ctest --test-dir "build/$flavour" --output-on-failure -j "$(nproc)" --timeout 300 "$@"
