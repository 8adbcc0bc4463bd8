#!/usr/bin/env bash
# Builds mukha and runs every test (installing what they need): with ctest, once more in one
# shuffled process, and under the sanitizers, with a short soak there; then builds the Debian
# package and checks it.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
# Beyond the build's packages: an X server and xdotool, for the test that drives two real
# windows at once (tests/scripts/two_windows_test.sh).
mukha_install_deps xvfb xauth xdotool
cmake --preset default >/dev/null
cmake --build --preset default
ctest --preset default

# --- Order and undefined behaviour -------------------------------------------------------
# ctest starts one process per test, which hides a test that leaks into the next. Each test
# program runs once more in one process in a shuffled order; the seed is printed so that a
# failing order can be run again (MUKHA_TEST_SEED=N repeats one).
seed="${MUKHA_TEST_SEED:-$(( (RANDOM << 15 | RANDOM) % 99999 + 1 ))}"
echo "scripts/test.sh: one process, shuffled with seed $seed (MUKHA_TEST_SEED=$seed repeats it)"
for program in mukha_tests mukha_sdl_tests; do
  build/tests/$program --gtest_shuffle --gtest_random_seed="$seed" --gtest_brief=1
done
# The address and undefined-behaviour sanitizer build, so that such a fault fails here.
cmake --preset debug >/dev/null
cmake --build --preset debug
ctest --preset debug
# Half a minute of random play in that build, with the game's invariants checked after every
# step (scripts/soak.sh; a fault prints the key script that replays it).
scripts/soak.sh 300000
# --- end of order and undefined behaviour ------------------------------------------------

# The Debian package, from a Release build of its own (build-release/).
scripts/check-package.sh

# The browser version: built with emscripten, tested in headless Chromium.
scripts/web-test.sh
