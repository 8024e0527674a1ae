#!/usr/bin/env bash
# Runs the libFuzzer targets of fuzz/ for a while, and keeps what they find.
#
#   fuzz/run.sh SECONDS [TARGET...]     (or ./test.sh --fuzz SECONDS [TARGET...])
#
# Builds every target (or the named ones) with clang into build-fuzz/ (PLIMBO_FUZZ_BUILD_DIR),
# then runs each in turn for SECONDS with PLIMBO_FUZZ_WORKERS processes (default 1; keep it
# at 2 or below on a shared machine). Each target starts from its seeds in fuzz/corpus/TARGET
# and grows a working corpus in build-fuzz/corpus/TARGET (kept between runs, never committed).
# An input that crashes, trips a sanitizer, breaks a promise, runs past 10 s or takes more than
# 2 GB is written to fuzz/regressions/TARGET/, where the fixed fuzz pass of ./test.sh feeds it
# to the target from then on: commit it with the fix. Fuzzing goes on after a finding.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:?usage: fuzz/run.sh SECONDS [TARGET...]}
shift
build=${PLIMBO_FUZZ_BUILD_DIR:-build-fuzz}
jobs=${PLIMBO_JOBS:-4}
workers=${PLIMBO_FUZZ_WORKERS:-1}

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for source in fuzz/*_fuzz.cpp; do
    name=$(basename "$source" _fuzz.cpp)
    targets+=("$name")
  done
fi

./scripts/setup
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DPLIMBO_FUZZ=ON -DPLIMBO_TESTS=OFF -DPLIMBO_BENCH=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target "${targets[@]/#/fuzz_}"

mkdir -p "$build/logs"
found=()
for name in "${targets[@]}"; do
  corpus="$build/corpus/$name"
  kept="fuzz/regressions/$name"
  mkdir -p "$corpus" "$kept"
  before=$(ls "$kept" | wc -l)
  options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=16384
    -fork="$workers" -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1
    -artifact_prefix="$kept/" -print_funcs=0)
  if [ -f "fuzz/$name.dict" ]; then
    options+=(-dict="fuzz/$name.dict")
  fi
  echo "== $name: $seconds s, $workers worker(s), log in $build/logs/$name.log"
  # The fuzzer's exit status says it found something; the summary below says what.
  # Leaks are looked for after inputs that allocate more than they free; caches that live as
  # long as the process are not leaks, so the check at exit is off.
  ASAN_OPTIONS=leak_check_at_exit=0 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    "$build/fuzz/fuzz_$name" "${options[@]}" \
    "$corpus" "fuzz/corpus/$name" >"$build/logs/$name.log" 2>&1 || true
  after=$(ls "$kept" | wc -l)
  # Fork mode's progress lines start "#<inputs run>:"; the last one has the total.
  runs=$(grep -o '^#[0-9]*' "$build/logs/$name.log" | tail -n 1 | tr -d '#' || true)
  echo "   ${runs:-0} inputs, corpus $(ls "$corpus" | wc -l) files, $((after - before)) new finding(s)"
  if [ "$after" -gt "$before" ]; then
    found+=("$name")
  fi
done

if [ ${#found[@]} -gt 0 ]; then
  echo "fuzz: new findings in fuzz/regressions/ for: ${found[*]}"
  exit 1
fi
echo "fuzz: nothing found"
