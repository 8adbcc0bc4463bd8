#!/usr/bin/env bash
# Runs one libFuzzer target for a while: scripts/fuzz.sh TARGET SECONDS (TARGET as in
# fuzz/TARGET_fuzz.cpp). Starts from the seed corpus in fuzz/corpus/TARGET/ and keeps what it
# finds in build-fuzz/corpus/TARGET/; a crashing input is saved in build-fuzz/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -ne 2 ] || ! [[ $2 =~ ^[0-9]+$ ]]; then
  echo "usage: scripts/fuzz.sh TARGET SECONDS" >&2
  exit 2
fi
target=$1 seconds=$2
source scripts/deps.sh
mukha_install_deps clang libclang-rt-14-dev
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target "mukha_fuzz_$target"
mkdir -p "build-fuzz/corpus/$target" build-fuzz/artifacts
exec "build-fuzz/fuzz/mukha_fuzz_$target" -max_total_time="$seconds" -print_final_stats=1 \
  -artifact_prefix=build-fuzz/artifacts/ "build-fuzz/corpus/$target" "fuzz/corpus/$target"
