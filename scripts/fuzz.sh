#!/usr/bin/env bash
# Builds the fuzz flavour and runs every fuzz target for a bounded time, several at a time.
# Usage: scripts/fuzz.sh [seconds per target, default 60] [targets at a time, default cores/2]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
jobs=${2:-$(( ($(nproc) + 1) / 2 ))}
scripts/setup.sh
scripts/build.sh fuzz
# A UBSan finding stops the target, so it fails the run instead of only printing.
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
# System libraries that keep allocations for the life of the process (scripts/lsan.supp).
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$(pwd)/scripts/lsan.supp:print_suppressions=0}

# Runs one target; its log and corpus stay in build/fuzz.
run_target() {
  local f=$1 name corpus seeds=()
  name=$(basename "$f")
  corpus=build/fuzz/corpus/$name
  mkdir -p "$corpus"
  [ -d "fuzz/seeds/${name#fuzz_}" ] && seeds=("fuzz/seeds/${name#fuzz_}")
  # A finding's input goes beside the log, never into the source tree.
  "$f" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=0 \
    -artifact_prefix="build/fuzz/$name-" "$corpus" "${seeds[@]}" >"build/fuzz/$name.log" 2>&1
}

shopt -s nullglob
targets=()
for f in build/fuzz/fuzz_*; do
  [ -x "$f" ] && [ -f "$f" ] && targets+=("$f")
done
declare -A pids=()
status=0
finish() {  # waits for one running target and reports it
  local pid name
  wait -n -p pid "${!pids[@]}" && rc=0 || rc=$?
  name=${pids[$pid]}
  unset "pids[$pid]"
  if [ "$rc" -ne 0 ]; then
    echo "fuzz: $name FAILED"; tail -n 40 "build/fuzz/$name.log"; status=1
  else
    echo "fuzz: $name clean"
  fi
}
for f in "${targets[@]}"; do
  while [ ${#pids[@]} -ge "$jobs" ]; do finish; done
  echo "fuzz: $(basename "$f") for ${seconds}s"
  run_target "$f" &
  pids[$!]=$(basename "$f")
done
while [ ${#pids[@]} -gt 0 ]; do finish; done
exit $status
