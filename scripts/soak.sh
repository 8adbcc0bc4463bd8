#!/usr/bin/env bash
# Soaks the game under AddressSanitizer and UndefinedBehaviorSanitizer: builds the sanitizer
# build (the debug preset) and plays STEPS game steps of random keys from start-up, with the
# game's invariants checked after every step (tests/soak/soak.cpp).
#
#   scripts/soak.sh STEPS [SEED]
#
# The last line is "soak: S steps, G games, F frog fights, E endings, N faults"; the exit code
# is 0 only when N is 0. A fault leaves the key script that replays it in build-debug/soak/.
# SOAK_JOBS (default 4) lanes share the steps; the same STEPS, SEED and SOAK_JOBS are the same
# run.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -lt 1 ] || [ $# -gt 2 ] || ! [[ "$1" =~ ^[0-9]+$ ]] || ! [[ "${2:-1}" =~ ^[0-9]+$ ]] ||
  [ "$1" -eq 0 ]; then
  echo "usage: scripts/soak.sh STEPS [SEED]" >&2
  exit 2
fi
source scripts/deps.sh
mukha_install_deps >&2
cmake --preset debug >/dev/null
cmake --build --preset debug --target mukha_soak >&2
mkdir -p build-debug/soak
exec build-debug/tests/mukha_soak --steps "$1" --seed "${2:-1}" --jobs "${SOAK_JOBS:-4}" \
  --fault-dir build-debug/soak
