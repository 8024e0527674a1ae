#!/usr/bin/env bash
# Sets up the machine if needed, builds the game and runs it; arguments go to plimbo.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup
build=${PLIMBO_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)" --target plimbo content
exec "$build/game/plimbo" "$@"
