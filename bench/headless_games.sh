#!/usr/bin/env bash
# Speed of the headless host over a long busy run: 200,000 ticks (about three hours of play)
# of games started again and again by a script (Enter every 60 ticks starts a game from the
# menu or ends the wander after GAME OVER; in between the fly moves left and right and fires),
# RUNS times (default 5). Prints the wall time and ticks per second, min / median / max.
# Usage: bench/headless_games.sh   (uses the build in build/; configure and build it first)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
RUNS=${RUNS:-5}
TICKS=200000
cmake --build "$BUILD" --target mukha >/dev/null
script="$BUILD/busy-games.txt"
{
  echo "# Games started again and again: written by bench/headless_games.sh"
  bench/busy_script.sh "$TICKS"
} >"$script"
times=()
for _ in $(seq "$RUNS"); do
  start=$EPOCHREALTIME
  "$BUILD/mukha" --headless --seed 1 --script "$script" --until "$TICKS" >/dev/null
  times+=("$(awk -v s="$start" -v e="$EPOCHREALTIME" 'BEGIN {printf "%.3f", e - s}')")
done
printf '%s\n' "${times[@]}" | sort -g | awk -v ticks="$TICKS" -v runs="$RUNS" '{v[NR] = $1} END {
  m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
  printf "%d ticks of busy games, %d runs: %.3f / %.3f / %.3f s (min / median / max)\n", ticks, runs, v[1], m, v[NR]
  printf "ticks per second: %.0f / %.0f / %.0f (max / median / min)\n", ticks / v[1], ticks / m, ticks / v[NR]
}'
