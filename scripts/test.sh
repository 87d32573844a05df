#!/usr/bin/env bash
# Sets up, builds and runs all tests of one flavour (release by default; asan, tsan), then
# fails when the run left a file in the build or source tree: tests write under temporary
# folders only.
# Usage: scripts/test.sh [flavour] [ctest arguments...]
set -euo pipefail
cd "$(dirname "$0")/.."
flavour=${1:-release}
shift || true
scripts/setup.sh
scripts/build.sh "$flavour"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/scripts/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}
tree=build/$flavour

# Files of the build tree but what ctest itself writes there: Testing/ and the test lists of
# gtest discovery (<test>[1]_tests.cmake). Extra arguments narrow the find.
build_files() {
  find "$tree" -path "$tree/Testing" -prune -o -type f ! -name '*_tests.cmake' "$@" -print |
    LC_ALL=C sort
}
# What git sees changed or untracked in the source tree (build/ is ignored), so that a
# developer's own uncommitted work is there before and after alike.
source_changes() {
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git status --porcelain --untracked-files=all | LC_ALL=C sort
  fi
}

stamp=$(mktemp)
trap 'rm -f "$stamp"' EXIT
build_before=$(build_files)
source_before=$(source_changes)
touch "$stamp"

status=0
ctest --test-dir "$tree" --output-on-failure -j "$(nproc)" --timeout 300 "$@" || status=$?

# New files and files written during the run.
left=$({
  comm -13 <(echo "$build_before") <(build_files)
  build_files -newer "$stamp"
  comm -13 <(echo "$source_before") <(source_changes)
} | LC_ALL=C sort -u)
if [ -n "$left" ]; then
  echo "test: the run left these in the build or source tree (tests must write under a temporary folder):" >&2
  echo "$left" >&2
  [ "$status" -ne 0 ] || status=1
fi
exit $status
