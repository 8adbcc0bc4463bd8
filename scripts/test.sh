#!/usr/bin/env bash
# Builds mukha and runs every test (installing what they need), builds the Debian package and
# checks it, then runs the tests again in the sanitizer build and soaks it.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
mukha_install_deps
cmake --preset default >/dev/null
cmake --build --preset default
ctest --preset default

# The Debian package, from a Release build of its own (build-release/).
scripts/check-package.sh

# The browser version: built with emscripten, tested in headless Chromium.
scripts/web-test.sh

# Under the sanitizers (ASan, UBSan, the C++ library's assertions): the same tests in the debug
# build, then half a minute of soak, random play with the game's invariants checked after
# every step (scripts/soak.sh; a fault prints the key script that replays it).
cmake --preset debug >/dev/null
cmake --build --preset debug
ctest --preset debug
scripts/soak.sh 300000
