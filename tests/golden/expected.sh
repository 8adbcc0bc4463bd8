#!/usr/bin/env bash
# What the golden recording NAME gives: its facts (tools/recording_info.cpp), and the exit code
# and standard output of its playback on the headless host.
#   tests/golden/expected.sh BUILD_DIR NAME
set -uo pipefail
build="$1" name="$2"
cd "$(dirname "$0")"
"$build/recording-info" "$name.rec" || exit 2
trace="$(mktemp)"
trap 'rm -f "$trace"' EXIT
out="$("$build/mukha" --headless --play "$name.rec" --trace-sound "$trace" 2>&1)"
echo "playback exit code: $?"
echo "sound trace: $(wc -l < "$trace") changes, sha256 $(sha256sum < "$trace" | cut -c1-16)"
printf '%s\n' "$out"
