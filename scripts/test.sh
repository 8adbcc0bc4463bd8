#!/usr/bin/env bash
# Builds mukha and runs every test (installing what they need), then builds the Debian
# package and checks it.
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
