#!/usr/bin/env bash
# How much of a headless script run goes to reading the script: counts the instructions of the
# whole process under callgrind (valgrind) and those of LoadScript, for bench/game_script.txt
# (to tick 1,300) and for the busy script of bench/headless_games.sh (133,174 lines, 200,000
# ticks). Prints LoadScript's share, and within it the timeline's own AddKey, which stores
# each key.
# Usage: bench/script_reading.sh [BINARY]   (default build/mukha; configure and build it first)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
BINARY=${1:-$BUILD/mukha}
source scripts/deps.sh
mukha_install_deps valgrind
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
bench/busy_script.sh 200000 >"$WORK/busy.txt"
# instructions SCRIPT UNTIL [FUNCTION]: the instructions of the run, or of those inside FUNCTION
# (the calls it makes included).
instructions() {
  local collect=()
  [ -z "${3:-}" ] || collect=(--toggle-collect="$3")
  valgrind --tool=callgrind "${collect[@]}" --callgrind-out-file="$WORK/out" "$BINARY" \
    --headless --seed 1 --script "$1" --until "$2" >/dev/null 2>&1
  callgrind_annotate "$WORK/out" 2>/dev/null | awk '/PROGRAM TOTALS/ {gsub(",", "", $1); print $1}'
}
share() {
  local all load add
  all=$(instructions "$1" "$2")
  load=$(instructions "$1" "$2" 'mukha::LoadScript*')
  add=$(instructions "$1" "$2" 'mukha::Timeline::AddKey*')
  awk -v name="$3" -v all="$all" -v load="$load" -v add="$add" 'BEGIN {
    printf "%s: reading the script %.2f %% of %d instructions; without the timeline'"'"'s AddKey %.2f %%\n",
      name, 100 * load / all, all, 100 * (load - add) / all }'
}
share bench/game_script.txt 1300 "bench/game_script.txt to tick 1,300"
share "$WORK/busy.txt" 200000 "the busy script (133,174 lines) to tick 200,000"
