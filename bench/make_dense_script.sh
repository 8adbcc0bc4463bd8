#!/usr/bin/env bash
# Builds bench/tools/dense_script.cpp against the libraries of build/ and writes
# bench/dense_script.txt with it, then prints how many ticks sound in it and in
# bench/game_script.txt (bench/sound_share.sh).
# Usage: bench/make_dense_script.sh [LAST_TICK]   (configure and build build/ first)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
cmake --build "$BUILD" --target mukha mukha_logic mukha_headless mukha_platform mukha_png >/dev/null
# shellcheck disable=SC2046
c++ -std=c++20 -O2 -Wall -Wextra -Isrc/core -Isrc/logic -Isrc/hosts bench/tools/dense_script.cpp \
  "$BUILD/libmukha_logic.a" "$BUILD/libmukha_headless.a" "$BUILD/libmukha_platform.a" "$BUILD/libmukha_png.a" \
  $(pkg-config --libs libpng) -o "$BUILD/dense-script"
"$BUILD/dense-script" bench/dense_script.txt "${1:-1400}"
bench/sound_share.sh bench/dense_script.txt
bench/sound_share.sh bench/game_script.txt
