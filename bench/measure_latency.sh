#!/usr/bin/env bash
# Key-to-screen latency of the desktop host in a real (Xvfb) window, 960x720, SDL's dummy
# audio driver (bench/key_latency.c): PRESSES (default 100) presses injected through XTest at
# random phases of the tick, each timed from the injection to the moment the window's pixels
# (XShm) show its effect; MODE=game (default: Space in a game, the count of shots redrawn) or
# MODE=rules (Enter on the rules screen, the whole screen cleared and the title drawn again).
# Each press is split into the host's own share, from SDL's key event handed out to the
# present returned (bench/key_probe.c, preloaded into the host, changes nothing it does), and
# the rest: the wait for the tick at which the logic reads its keys, and the X server's
# delivery both ways. Prints the median and the 95th percentile of each; bench/README.md has
# the figures.
# Usage: bench/measure_latency.sh   (uses the build in build/; configure and build it first)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
PRESSES=${PRESSES:-100}
MODE=${MODE:-game}
source scripts/deps.sh
mukha_install_deps "${MUKHA_BENCH_PACKAGES[@]}"
cmake --build "$BUILD" --target mukha >/dev/null
cc -O2 -Wall -Wextra bench/key_latency.c -o "$BUILD/key-latency" -lX11 -lXext -lXtst
cc -O2 -Wall -Wextra -shared -fPIC bench/key_probe.c -o "$BUILD/key-probe.so" -ldl
LOGS=$(mktemp -d)
# Each window's run is kept as a player's is, into a state folder of the bench's own.
export XDG_STATE_HOME=$LOGS/state
STARTED=()
cleanup() {
  local pid
  for pid in "${STARTED[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap 'cleanup; rm -rf "$LOGS"' EXIT

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$LOGS/display" >/dev/null 2>&1 &
STARTED+=($!)
for _ in $(seq 200); do [ -s "$LOGS/display" ] && break; sleep 0.05; done
DISPLAY=:$(cat "$LOGS/display")
export DISPLAY
SDL_AUDIODRIVER=dummy KEY_PROBE_FILE=$LOGS/probe LD_PRELOAD=$PWD/$BUILD/key-probe.so \
  "$BUILD/mukha" --no-focus-pause --no-config >/dev/null 2>"$LOGS/mukha.err" &
STARTED+=($!)
echo "Measured $(date -u '+%Y-%m-%d %H:%M UTC') on $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg):"
"$BUILD/key-latency" "$MODE" "$PRESSES" >"$LOGS/presses" || echo "  (not every press was seen: $(wc -l <"$LOGS/presses") of $PRESSES)"
echo "load average at the end $(cut -d' ' -f1-3 /proc/loadavg)"
# Each press with the probe's line that falls inside it: the host's share of that press.
awk '
  FNR == NR { pressed[NR] = $1; shown[NR] = $2; probes = NR; next }
  { for (i = 1; i <= probes; i++) if (pressed[i] >= $1 && pressed[i] <= $2) {
      total = ($2 - $1) / 1e6; host = (shown[i] - pressed[i]) / 1e6
      printf "%.3f %.3f %.3f\n", total, host, total - host; next } }
' "$LOGS/probe" "$LOGS/presses" >"$LOGS/split"
awk -v n="$(wc -l <"$LOGS/presses")" '
  function sorted(col, v,    k, i, j, t) {
    for (i = 1; i <= rows; i++) v[i] = value[i, col]
    for (i = 1; i <= rows; i++) for (j = i + 1; j <= rows; j++) if (v[j] < v[i]) { t = v[i]; v[i] = v[j]; v[j] = t }
  }
  function at(v, q) { return v[int(q * (rows - 1)) + 1] }
  { rows++; value[rows, 1] = $1; value[rows, 2] = $2; value[rows, 3] = $3 }
  END {
    if (rows == 0) { print "  no press was matched with the host probe"; exit 1 }
    split("in all,the host (key event to present returned),the rest (tick wait and X server)", label, ",")
    printf "  %d presses seen, %d timed by the probe too:\n", n, rows
    for (c = 1; c <= 3; c++) {
      sorted(c, v)
      printf "  %-50s median %6.2f ms, p95 %6.2f ms, max %6.2f ms\n", label[c], at(v, 0.5), at(v, 0.95), v[rows]
    }
  }' "$LOGS/split"
echo "  (goal: the host's share at most 0.5 ms at p95)"
