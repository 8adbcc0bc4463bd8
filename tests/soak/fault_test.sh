#!/usr/bin/env bash
# The soak's own fault path: a step made to fail stops the soak with one fault and a key
# script; replaying that script fails at the same step of the same game, and the game binary
# plays the script too. Arguments: the soak program, the game binary, a scratch folder.
set -euo pipefail
soak=$1
mukha=$2
dir=$3
rm -rf "$dir"
mkdir -p "$dir"
fail() {
  echo "fault_test: $*" >&2
  cat "$dir"/*.log >&2 || true
  exit 1
}

if "$soak" --steps 20000 --seed 5 --fail-at-step 1500 --fault-dir "$dir" >"$dir/soak.log" 2>&1; then
  fail "the soak passed a step that failed"
fi
tail -1 "$dir/soak.log" |
  grep -Eqx 'soak: [0-9]+ steps, [0-9]+ games, [0-9]+ frog fights, [0-9]+ endings, 1 faults' ||
  fail "the last line does not count the fault"
where=$(grep '^soak: FAULT in' "$dir/soak.log" | sed 's/.*), game/game/')
replay=$(grep -o 'mukha_soak --replay .*' "$dir/soak.log" | sed 's/^mukha_soak //')
[ -n "$where" ] && [ -n "$replay" ] || fail "no fault report with a replay command"

# shellcheck disable=SC2086
if "$soak" $replay >"$dir/replay.log" 2>&1; then fail "the replay passed"; fi
[ "$(grep '^soak: FAULT in' "$dir/replay.log" | sed 's/.*), game/game/')" = "$where" ] ||
  fail "the replay failed elsewhere than '$where'"

tick=$(sed 's/.*tick //; s/:$//' <<<"$where")
watch=$(grep -o 'mukha --headless .*--script [^ ]*' "$dir/soak.log" | sed 's/^mukha //')
# shellcheck disable=SC2086
"$mukha" $watch --until "$tick" >"$dir/mukha.log" 2>&1 || fail "the game does not play the script"
