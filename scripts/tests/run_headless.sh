#!/usr/bin/env bash
# The run command without a window, as CI runs it: the client enters the table, lists what it
# gets and leaves a screenshot of its window.
# Usage: scripts/tests/run_headless.sh [seconds]
set -euo pipefail
cd "$(dirname "$0")/../.."
out=$(mktemp)
trap 'rm -f "$out"' EXIT
scripts/run.sh headless "${1:-5}" | tee "$out"
for pattern in '^probe: OnEnterTable$' '^probe: OnEnterWaitingTable$' '^probe: screenshot: .*\.png$'; do
  if ! grep -q "$pattern" "$out"; then
    echo "run_headless: no line matches $pattern" >&2
    exit 1
  fi
done
png=$(sed -n 's/^probe: screenshot: //p' "$out" | tail -n 1)
if [ ! -s "$png" ]; then
  echo "run_headless: the screenshot $png is missing" >&2
  exit 1
fi
echo "run_headless: entered the table; screenshot $png"
