#!/usr/bin/env bash
# Sets up the machine if needed, builds everything and runs every test.
#
# The format check first, then two passes: the fuzz tests of the loaders, in a build with
# AddressSanitizer and UndefinedBehaviorSanitizer, then the normal build, clang-tidy over the
# tree (scripts/check-tidy) and every test (whose summary ends the output).
#
# ./test.sh --sanitize runs the format check, then builds everything with the sanitizers and runs
# every test there: a leak (LeakSanitizer is on), a memory error or undefined behaviour fails it.
# ./test.sh --fuzz SECONDS [TARGET...] runs the libFuzzer targets instead (fuzz/run.sh).
set -euo pipefail
cd "$(dirname "$0")"
if [ "${1:-}" = "--fuzz" ]; then
  shift
  exec fuzz/run.sh "$@"
fi
sanitize=0
for arg in "$@"; do
  case "$arg" in
    --sanitize) sanitize=1 ;;
    *) echo "test.sh: unknown option $arg (known: --sanitize, --fuzz SECONDS)" >&2; exit 2 ;;
  esac
done
./scripts/setup
build=${PLIMBO_BUILD_DIR:-build}
asan_build=${PLIMBO_ASAN_BUILD_DIR:-build-asan}
jobs=${PLIMBO_JOBS:-$(nproc)}  # PLIMBO_JOBS caps parallel compiles and tests on a shared machine

echo "== clang-format"
./scripts/check-format

cmake -S . -B "$asan_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLIMBO_SANITIZE=ON \
  -DPLIMBO_BENCH=OFF >/dev/null
if [ "$sanitize" -eq 1 ]; then
  echo "== every test under AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer"
  cmake --build "$asan_build" -j "$jobs"
  cd "$asan_build"
  exec ctest --output-on-failure -j "$jobs" --timeout 300
fi

echo "== fuzz tests under AddressSanitizer"
cmake --build "$asan_build" -j "$jobs" --target test_game_data test_game_platform \
  test_engine_physics test_engine_tilemap test_engine_anim test_fuzz
(cd "$asan_build" && ctest --output-on-failure -j "$jobs" --timeout 300 -R Fuzz)

echo "== every test"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$jobs"

echo "== clang-tidy"
PLIMBO_JOBS=$jobs ./scripts/check-tidy "$build"

cd "$build"
ctest --output-on-failure -j "$jobs" --timeout 300
