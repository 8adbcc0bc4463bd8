#!/usr/bin/env bash
# Plays the golden recording NAME and compares what it gives with NAME.expected.
#   tests/golden/check.sh BUILD_DIR NAME
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
diff -u "$here/$2.expected" <("$here/expected.sh" "$1" "$2") ||
  { echo "tests/golden/$2: the playback differs from $2.expected (see HACKING.md)"; exit 1; }
