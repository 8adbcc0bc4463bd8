#!/usr/bin/env bash
# Builds mukha (installing what it needs) and starts the game. Arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
mukha_install_deps
cmake --preset default >/dev/null
cmake --build --preset default
exec ./build/mukha "$@"
