#!/usr/bin/env bash
# Sets up the machine if needed, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup
build=${PLIMBO_BUILD_DIR:-build}
jobs=$(nproc)
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$jobs"
cd "$build"
ctest --output-on-failure -j "$jobs" --timeout 300
