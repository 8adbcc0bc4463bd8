#!/usr/bin/env bash
# Whole-process measurements of the desktop host in a real (Xvfb) window:
#   - CPU share of one core and peak memory over 20 s in the menu, where the Screen does not
#     change (goal: under 0.5 %), without a sound device and with SDL's dummy one;
#   - the same during a scripted game, side by side with a bare reference presenter
#     (bench/reference_presenter.c; goal: at most 1.5 times the reference);
#   - the tick's lateness against its deadline over 1,000 ticks (goal: p99 under 0.25 ms).
# Usage: bench/measure_cpu.sh   (uses the build in build/; configure and build it first)
# mukha runs with --no-focus-pause: the windows share one display, and a window that loses
# the focus to the other would pause.
# Environment: BUILD (build directory), MEASURE_SECONDS (default 20), SKIP_LATENESS=1.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
MEASURE_SECONDS=${MEASURE_SECONDS:-20}

if [ -z "${MUKHA_MEASURE_INSIDE:-}" ]; then
  # The measurements run the real window in a virtual X server.
  source scripts/deps.sh
  mukha_install_deps xvfb xauth
  cmake --build "$BUILD" --target mukha >/dev/null
  [ -n "${SKIP_LATENESS:-}" ] || cmake --build "$BUILD" --target mukha_bench >/dev/null
  # shellcheck disable=SC2046
  cc -O2 -Wall -Wextra bench/reference_presenter.c $(pkg-config --cflags --libs sdl2) \
    -o "$BUILD/reference-presenter"
  MUKHA_MEASURE_INSIDE=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi

declare -A PID SHARE

# CPU time of every thread of process $1 so far, in nanoseconds.
cpu_ns() {
  local total=0 ns rest stat
  for stat in /proc/"$1"/task/*/schedstat; do
    read -r ns rest <"$stat" 2>/dev/null || continue
    total=$((total + ns))
  done
  echo "$total"
}

# start NAME COMMAND...: runs COMMAND in the background under NAME.
start() {
  local name=$1
  shift
  "$@" >/dev/null 2>"$BUILD/measure-$name.err" &
  PID[$name]=$!
}

# window NAME...: samples the named processes over MEASURE_SECONDS, all at the same moments,
# prints each one's CPU share of one core and peak resident memory, and ends them.
window() {
  local name pid t0 t1
  declare -A before
  for name in "$@"; do
    pid=${PID[$name]}
    if [ -d /proc/"$pid" ]; then before[$name]=$(cpu_ns "$pid"); else before[$name]=; fi
  done
  t0=$(date +%s%N)
  sleep "$MEASURE_SECONDS"
  t1=$(date +%s%N)
  for name in "$@"; do
    pid=${PID[$name]}
    SHARE[$name]=
    if [ -d /proc/"$pid" ] && [ -n "${before[$name]}" ]; then
      SHARE[$name]=$(awk -v a="${before[$name]}" -v b="$(cpu_ns "$pid")" -v t=$((t1 - t0)) \
        'BEGIN {printf "%.3f", (b - a) * 100 / t}')
      printf '  %-18s %7s %% of one core   peak %6s MB\n' "$name" "${SHARE[$name]}" \
        "$(awk '/VmHWM/ {printf "%.1f", $2 / 1024}' /proc/"$pid"/status)"
    else
      printf '  %-18s ended before the measurement (see %s)\n' "$name" "$BUILD/measure-$name.err"
    fi
    kill -TERM "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
}

echo "Desktop host under Xvfb, $MEASURE_SECONDS s each ($(nproc) cores)"

echo "In the menu, once the title has slid in:"
start menu env -u SDL_AUDIODRIVER "$BUILD/mukha" --no-focus-pause
start menu+sound env SDL_AUDIODRIVER=dummy "$BUILD/mukha" --no-focus-pause
sleep 15
window menu menu+sound

echo "During a scripted game, side by side with the bare reference presenter:"
start game env -u SDL_AUDIODRIVER "$BUILD/mukha" --no-focus-pause --seed 1 --script bench/game_script.txt
start reference "$BUILD/reference-presenter"
sleep 16
window game reference
if [ -n "${SHARE[game]}" ] && [ -n "${SHARE[reference]}" ]; then
  awk -v g="${SHARE[game]}" -v r="${SHARE[reference]}" \
    'BEGIN {printf "  game / reference: %.2f (goal: at most 1.5)\n", g / r}'
fi

if [ -z "${SKIP_LATENESS:-}" ]; then
  echo "Tick lateness against the deadline over 1,000 ticks (55 s):"
  MUKHA_BENCH_LATENESS=1 "$BUILD/mukha_bench" --benchmark_filter=TickLateness 2>/dev/null |
    awk '/BM_TickLateness/ {for (i = 1; i <= NF; i++) if ($i ~ /_ms=/) printf "  %s", $i; print ""}'
fi
