#!/usr/bin/env bash
# Makes the golden recordings again from their scripts: for each case of cases.txt, records
# NAME.txt into NAME.rec with the built binary and writes what a playback must give into
# NAME.expected. Run it on purpose, when a change to the game is meant to change them, and
# commit the result with that change (HACKING.md says more).
#   tests/golden/remake.sh [BUILD_DIR]     (default build/)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-$here/../../build}" && pwd)"
cd "$here"
grep -v '^#' cases.txt | while read -r name options; do
  [ -n "$name" ] || continue
  # shellcheck disable=SC2086  # the options are words
  "$build/mukha" --headless $options --script "$name.txt" --record "$name.rec" >/dev/null || true
  "$here/expected.sh" "$build" "$name" > "$name.expected"
  echo "tests/golden/$name.rec: $(sed -n 's/^end: //p' "$name.expected")"
done
