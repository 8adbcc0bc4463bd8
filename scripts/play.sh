#!/usr/bin/env bash
# Builds the game alone (installing what it needs; the tests are built by scripts/test.sh)
# and starts it. Arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
mukha_install_deps
cmake --preset default >/dev/null
cmake --build --preset default --target mukha
exec ./build/mukha "$@"
