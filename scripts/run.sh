#!/usr/bin/env bash
# Sets up, builds and runs the program. Until the client exists this runs the newest
# working piece, the deal driver, and says so.
# Usage: scripts/run.sh [deals] [seed]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh release
echo "run: the client is not built yet; the deal driver plays ${1:-10} whole deals with four automatic players through the rules library."
build/release/tools/deal_driver "${1:-10}" "${2:-1}"
