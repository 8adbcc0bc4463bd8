#!/usr/bin/env bash
# How many ticks of a scripted game the speaker sounds in: runs the game headless with
# --trace-sound (seed 1, as bench/measure_cpu.sh runs it) and counts the ticks FROM to TO
# (default 291 to 655: the 16 s warm-up and 20 s measured of bench/measure_cpu.sh) in which a
# tone is on when the tick's steps have run, i.e. sounds through the tick, and those in which
# any tone starts (a dissolve's noise that a wait of 0 ticks cuts off at once included).
# Usage: bench/sound_share.sh SCRIPT [FROM TO]   (uses the build in build/)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
script=$1
from=${2:-291}
to=${3:-655}
trace=$(mktemp)
trap 'rm -f "$trace"' EXIT
"$BUILD/mukha" --headless --seed 1 --script "$script" --until "$((to + 1))" \
  --trace-sound "$trace" >/dev/null
awk -v from="$from" -v to="$to" -v script="$script" '
  # The tone that each tick ends on: the last change stamped at or before it.
  { tick = int($1); if (tick > last) { for (t = last + 1; t < tick; t++) on[t] = hz; }
    hz = $2; on[tick] = hz; last = tick; if (hz != 0) touched[tick] = 1 }
  END {
    for (t = last + 1; t <= to; t++) on[t] = hz
    for (t = from; t <= to; t++) { if (on[t] + 0 != 0) n++; if (on[t] + 0 != 0 || touched[t]) m++ }
    printf "%s, ticks %d to %d: the speaker sounds through %d of %d ticks (%.0f %%);" \
      " a tone starts or sounds in %d (%.0f %%)\n", script, from, to, n, to - from + 1,
      100 * n / (to - from + 1), m, 100 * m / (to - from + 1)
  }' "$trace"
