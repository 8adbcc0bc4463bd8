#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, ASan and UBSan: the `fuzz` preset) and fuzzes one
# reader of outside input for SECONDS seconds: scripts/fuzz.sh script|options SECONDS.
# New inputs go to build-fuzz/corpus/TARGET (the seeds in fuzz/corpus/TARGET stay as they
# are); a crashing input is written to build-fuzz/artifacts/TARGET/.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -ne 2 ] || ! [[ "$2" =~ ^[0-9]+$ ]]; then
  echo "usage: scripts/fuzz.sh TARGET SECONDS (targets: $(ls fuzz/*_fuzz.cpp | sed 's|fuzz/||; s|_fuzz.cpp||' | tr '\n' ' '))" >&2
  exit 2
fi
target=$1
seconds=$2
if [ ! -f "fuzz/${target}_fuzz.cpp" ]; then
  echo "scripts/fuzz.sh: no fuzz target '$target' (no fuzz/${target}_fuzz.cpp)" >&2
  exit 2
fi
source scripts/deps.sh
mukha_install_deps clang libclang-rt-14-dev
cmake --preset fuzz >/dev/null
# Two fuzzers started side by side must not build the same library at once.
flock build-fuzz/.build-lock cmake --build --preset fuzz --target "mukha_fuzz_$target"
mkdir -p "build-fuzz/corpus/$target" "build-fuzz/artifacts/$target"
dict=()
[ -f "fuzz/$target.dict" ] && dict=("-dict=fuzz/$target.dict")
# Standard output and error of the readers are closed; sanitizer reports still get through.
exec "build-fuzz/fuzz/mukha_fuzz_$target" -max_total_time="$seconds" -close_fd_mask=3 \
  -print_final_stats=1 -artifact_prefix="build-fuzz/artifacts/$target/" "${dict[@]}" \
  "build-fuzz/corpus/$target" "fuzz/corpus/$target"
