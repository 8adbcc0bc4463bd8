#!/usr/bin/env bash
# Runs one libFuzzer target for a while: scripts/fuzz.sh TARGET SECONDS (TARGET as in
# fuzz/TARGET_fuzz.cpp: script, options, recording, settings). Builds the fuzz preset (clang,
# libFuzzer, ASan and UBSan), starts from the seed corpus in fuzz/corpus/TARGET/ and keeps what
# it finds in build-fuzz/corpus/TARGET/; a crashing input is saved in build-fuzz/artifacts/,
# named after the target. fuzz/TARGET.dict, where there is one, lists the words of the input.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -ne 2 ] || ! [[ $2 =~ ^[0-9]+$ ]]; then
  echo "usage: scripts/fuzz.sh TARGET SECONDS" >&2
  exit 2
fi
target=$1 seconds=$2
if [ ! -f "fuzz/${target}_fuzz.cpp" ]; then
  echo "scripts/fuzz.sh: no fuzz target '$target' (no fuzz/${target}_fuzz.cpp)" >&2
  exit 2
fi
source scripts/deps.sh
# Fuzzers started side by side share build-fuzz/: one at a time installs the compiler,
# configures (two configures at once leave a cache with no compiler in it) and builds; the
# fuzzing itself runs side by side.
mkdir -p build-fuzz
exec 9>build-fuzz/.build-lock
flock 9
mukha_install_deps clang libclang-rt-14-dev
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target "mukha_fuzz_$target"
flock -u 9
exec 9>&-
mkdir -p "build-fuzz/corpus/$target" build-fuzz/artifacts
dict=()
[ -f "fuzz/$target.dict" ] && dict=("-dict=fuzz/$target.dict")
# The target's own standard output and error are closed; sanitizer reports still get through.
exec "build-fuzz/fuzz/mukha_fuzz_$target" -max_total_time="$seconds" -print_final_stats=1 \
  -close_fd_mask=3 -artifact_prefix="build-fuzz/artifacts/$target-" "${dict[@]}" \
  "build-fuzz/corpus/$target" "fuzz/corpus/$target"
