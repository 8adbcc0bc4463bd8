#!/usr/bin/env bash
# Prints the busy script of the headless benches, to tick END (default 200,000): from tick 240
# on, Enter every 60 ticks (a game started from the menu, or the wander after GAME OVER ended),
# and in between the fly moves left and right and fires.
# Usage: bench/busy_script.sh [END] >SCRIPT
set -euo pipefail
awk -v end="${1:-200000}" 'BEGIN {
  for (t = 240; t < end; t += 3) {
    k = int(t / 3) % 12
    if (t % 60 == 0) print t, "Enter"
    else if (k < 5) print t, "Left"
    else if (k < 10) print t, "Right"
    else print t, "Space"
    print t + 1, "Space"
  }
}'
