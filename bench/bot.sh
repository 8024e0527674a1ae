#!/usr/bin/env bash
# The bot's 32 sub-stages, headless and without drawing, one after the other on one core: each
# sub-stage a process of its own (plimbo --headless --no-render --autoplay --seed 1), with the
# power-up levels of the fairness table (tests/e2e/fair_stages.csv), as the fairness test plays
# them. Prints each sub-stage's wall time and outcome, then for every round the total wall time
# and the CPU time (user + system) of the 32 processes; the median of the rounds last.
#
#   bench/bot.sh [ROUNDS]     (default 3; PLIMBO_BUILD_DIR picks the build, default build;
#                              PLIMBO_BENCH_CORE the core to run on, default 0)
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-3}
build=${PLIMBO_BUILD_DIR:-build}
jobs=${PLIMBO_JOBS:-4}
core=${PLIMBO_BENCH_CORE:-0}

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$jobs" --target plimbo content stages >/dev/null

work=$(mktemp -d "${TMPDIR:-/tmp}/plimbo-bot-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
pin=()
if command -v taskset >/dev/null; then
  pin=(taskset -c "$core")
fi

now() { date +%s.%N; }
totals=()
for round in $(seq "$rounds"); do
  start=$(now)
  cpu=0
  while IFS=, read -r stage speed stamina recovery coin jump _floor; do
    case "$stage" in \#*|"") continue ;; esac
    rm -rf "$work/data"
    t0=$(now)
    # %U and %S of GNU time: the process's user and system seconds.
    line=$( { /usr/bin/time -f "cpu %U %S" "${pin[@]}" "$build/game/plimbo" --headless --no-render \
      --seed 1 --data-dir "$work/data" --stage "$stage" --autoplay \
      --power-levels "speed=$speed,stamina=$stamina,recovery=$recovery,coin=$coin,jump=$jump" \
      2>"$work/stderr"; } ; tail -n 1 "$work/stderr" )
    t1=$(now)
    outcome=$(echo "$line" | sed -n 's/.*"outcome":"\([A-Za-z]*\)".*/\1/p')
    used=$(echo "$line" | awk '/^cpu/ {print $2 + $3}')
    cpu=$(echo "$cpu + ${used:-0}" | bc)
    if [ "$round" -eq 1 ]; then
      printf '  %s  %5.2f s  %s\n' "$stage" "$(echo "$t1 - $t0" | bc)" "$outcome"
    fi
  done < tests/e2e/fair_stages.csv
  total=$(echo "$(now) - $start" | bc)
  totals+=("$total")
  printf 'round %d: 32 sub-stages in %.2f s of wall time, %.2f s of CPU\n' "$round" "$total" "$cpu"
done
median=$(printf '%s\n' "${totals[@]}" | sort -g | awk '{a[NR]=$1} END {print a[int((NR + 1) / 2)]}')
printf 'median of %d rounds: %.2f s\n' "$rounds" "$median"
