#!/usr/bin/env bash
# Sets up, builds and runs the program. Until the client exists this runs the newest
# working piece and says which.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh release
echo "run: the client is not built yet; the unit tests are the newest working piece."
ctest --test-dir build/release -j "$(nproc)"
