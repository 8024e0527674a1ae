#!/usr/bin/env bash
# Launch cost of the game, measured side by side with two bare SDL2 programs in one run:
#
#   bare_renderer     opens SDL's video, the game's window and renderer, presents one frame
#   reference_launch  the same, plus the font, one rendered line and the splash's four PNGs
#   plimbo            the game, in a window, on a data folder made by a first run
#
# Each program runs under Xvfb with the first-picture probe (bench/launch/first_picture.cpp),
# which times it from start to the return of its first present and reads its resident memory
# at that moment, then ends it. Rounds run the three one after the other, so a change in the
# machine's load touches all three alike; the medians and the ratios are printed.
#
#   bench/launch.sh [ROUNDS]          (default 15; PLIMBO_BUILD_DIR picks the build, default build)
#
# PLIMBO_BASELINE=path/to/plimbo adds that binary (an older build of the game, on this build's
# content) as a fourth program, "baseline", for before/after figures from one run.
#
# Sound goes to SDL's dummy driver, which the game opens as a device: it then keeps and mixes
# its sounds as on a machine with a sound card.
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-15}
build=${PLIMBO_BUILD_DIR:-build}
jobs=${PLIMBO_JOBS:-4}

command -v Xvfb >/dev/null || ./scripts/setup
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$jobs" --target plimbo content first_picture bare_renderer \
  reference_launch >/dev/null

work=$(mktemp -d "${TMPDIR:-/tmp}/plimbo-launch-XXXXXX")
xvfb_pid=
cleanup() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# A display number nobody holds.
display=$((100 + $$ % 400))
while [ -e "/tmp/.X${display}-lock" ] || [ -e "/tmp/.X11-unix/X${display}" ]; do
  display=$((display + 1))
done
Xvfb ":$display" -screen 0 1280x800x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -e "/tmp/.X11-unix/X${display}" ] && break
  sleep 0.05
done
[ -e "/tmp/.X11-unix/X${display}" ] || { echo "launch.sh: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$display" SDL_AUDIODRIVER=dummy
unset WAYLAND_DISPLAY LP_NUM_THREADS

probe="$build/bench/first_picture"
declare -A run=(
  [bare_renderer]="$build/bench/bare_renderer"
  [reference_launch]="$build/bench/reference_launch $build/content"
  [plimbo]="$build/game/plimbo --data-dir $work/data"
)
order=(bare_renderer reference_launch plimbo)
if [ -n "${PLIMBO_BASELINE:-}" ]; then
  run[baseline]="$PLIMBO_BASELINE --data-dir $work/baseline-data"
  order+=(baseline)
fi

# The first runs fill the page cache and make the game's data folder (a later launch, as a
# player's every launch but the first).
for name in "${order[@]}"; do
  for _ in 1 2; do $probe ${run[$name]} >/dev/null 2>&1; done
done

: >"$work/results"
for round in $(seq "$rounds"); do
  for name in "${order[@]}"; do
    line=$($probe ${run[$name]} 2>/dev/null) || { echo "launch.sh: $name failed" >&2; exit 1; }
    echo "$name $line" >>"$work/results"
  done
done

awk -v rounds="$rounds" -v programs="${order[*]}" '
  function median(list, n,   i, j, t) {
    for (i = 2; i <= n; i++) for (j = i; j > 1 && list[j - 1] > list[j]; j--) {
      t = list[j]; list[j] = list[j - 1]; list[j - 1] = t
    }
    return n % 2 ? list[(n + 1) / 2] : (list[n / 2] + list[n / 2 + 1]) / 2
  }
  {
    name = $1
    split($2, a, "="); split($3, b, "=")
    n[name]++
    ms[name, n[name]] = a[2]; rss[name, n[name]] = b[2] / 1024
  }
  END {
    printf "%d rounds; median (min-max)\n", rounds
    printf "%-18s %24s %26s\n", "program", "first picture (ms)", "resident then (MB)"
    count = split(programs, names, " ")
    for (k = 1; k <= count; k++) {
      p = names[k]
      lo_t = hi_t = ms[p, 1]; lo_m = hi_m = rss[p, 1]
      for (i = 1; i <= n[p]; i++) {
        t[i] = ms[p, i]; m[i] = rss[p, i]
        if (t[i] < lo_t) lo_t = t[i]; if (t[i] > hi_t) hi_t = t[i]
        if (m[i] < lo_m) lo_m = m[i]; if (m[i] > hi_m) hi_m = m[i]
      }
      mt[p] = median(t, n[p]); mm[p] = median(m, n[p])
      printf "%-18s %8.1f (%6.1f-%6.1f) %9.1f (%6.1f-%6.1f)\n", p, mt[p], lo_t, hi_t, mm[p], lo_m, hi_m
    }
    printf "plimbo / reference_launch, time:  %.2f (goal <= 0.50)\n", mt["plimbo"] / mt["reference_launch"]
    printf "plimbo / bare_renderer, memory:   %.2f (goal <= 1.15)\n", mm["plimbo"] / mm["bare_renderer"]
  }' "$work/results"
