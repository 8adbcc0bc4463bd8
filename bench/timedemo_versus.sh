#!/usr/bin/env bash
# --timedemo of a long recording, this build against another one, in the same run. Each build
# records the busy games of bench/headless_games.sh (200,000 ticks) in its own format and
# plays that recording back; the builds take turns, RUNS times (default 41), and this build
# plays the other's file too. Prints the median ticks a second of each, and the median (with
# the quartiles) of the ratios of the runs taken side by side.
#   bench/timedemo_versus.sh OTHER_BUILD_DIR [BUILD_DIR]     (BUILD_DIR: build-release)
# Build the other one from its commit in a folder of its own, with the same preset:
#   mkdir /tmp/old && git archive COMMIT | tar -x -C /tmp/old
#   (cd /tmp/old && cmake --preset release && cmake --build --preset release --target mukha)
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -lt 1 ]; then
  echo "usage: bench/timedemo_versus.sh OTHER_BUILD_DIR [BUILD_DIR]" >&2
  exit 2
fi
other=$1 build=${2:-build-release} runs=${RUNS:-41}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
BUILD=$build RUNS=1 bench/headless_games.sh >/dev/null  # writes BUILD/busy-games.txt
script="$build/busy-games.txt"
for side in other this; do
  bin=$([ $side = other ] && echo "$other/mukha" || echo "$build/mukha")
  "$bin" --headless --seed 1 --script "$script" --until 200000 --record "$work/$side.rec" >/dev/null
done
# Ticks a second as --timedemo prints them (its 7th word).
speed() { "$1" --timedemo "$2" | tail -n 1 | awk '{print $7}'; }
for _ in $(seq "$runs"); do
  speed "$other/mukha" "$work/other.rec" >>"$work/a"
  speed "$build/mukha" "$work/this.rec" >>"$work/b"
  speed "$build/mukha" "$work/other.rec" >>"$work/c"
done
median() { sort -g | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg), $runs runs each"
echo "other build, its recording:  $(median <"$work/a") ticks/s"
echo "this build, its recording:   $(median <"$work/b") ticks/s"
echo "this build, the other's file: $(median <"$work/c") ticks/s"
paste "$work/a" "$work/b" | awk '{print $2 / $1}' | sort -g | awk '{v[NR] = $1} END {
  printf "side by side, this over the other: median %.2f (quartiles %.2f to %.2f)\n",
    v[int((NR + 1) / 2)], v[int(NR / 4) + 1], v[int(3 * NR / 4)]
}'
