#!/usr/bin/env bash
# scripts/deps.sh against a stand-in apt-get: it waits while another apt-get holds the
# package lock, and gives up at once on any other failure. Argument: the path of deps.sh.
set -euo pipefail
deps=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"

# Every package is missing; we are root; sleeping takes no time.
printf '#!/bin/sh\nexit 1\n' >"$work/bin/dpkg-query"
printf '#!/bin/sh\necho 0\n' >"$work/bin/id"
printf '#!/bin/sh\nexit 0\n' >"$work/bin/sleep"
# apt-get: "update" finds the lists locked for the first $LOCKED calls, or fails otherwise
# when $BROKEN is set; "install" succeeds only when told to wait for the dpkg lock.
cat >"$work/bin/apt-get" <<'FAKE'
#!/bin/bash
echo "apt-get $*" >>"$LOG"
case " $* " in
  *" update "*)
    n=$(grep -c ' update' "$LOG")
    if [ -n "${BROKEN:-}" ]; then echo "E: Failed to fetch" >&2; exit 100; fi
    if [ "$n" -le "$LOCKED" ]; then
      echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 1 (apt-get)" >&2
      exit 100
    fi ;;
  *" install "*)
    [[ " $* " == *" -o DPkg::Lock::Timeout="* ]] || { echo "E: Could not get lock" >&2; exit 100; } ;;
esac
FAKE
chmod +x "$work/bin/"*

failures=0
check() {  # check NAME EXPECTED-STATUS LOCKED BROKEN WAIT: runs the install, leaves its output
  local name=$1 expected=$2 status=0
  : >"$work/log"
  # shellcheck source=/dev/null
  (export PATH="$work/bin:$PATH" LOG="$work/log" LOCKED=$3 BROKEN=$4 MUKHA_APT_LOCK_WAIT=$5
   source "$deps" && mukha_install_deps) >"$work/out" 2>&1 || status=$?
  if { [ "$expected" = 0 ] && [ "$status" != 0 ]; } || { [ "$expected" != 0 ] && [ "$status" = 0 ]; }; then
    echo "FAIL $name: exit status $status"; cat "$work/out"; failures=$((failures + 1))
  fi
}
expect() {  # expect NAME CONDITION-DESCRIPTION COMMAND...
  local name=$1 what=$2; shift 2
  if ! "$@"; then echo "FAIL $name: $what"; cat "$work/out" "$work/log"; failures=$((failures + 1)); fi
}

check "lock released" 0 2 "" 600
expect "lock released" "three updates" [ "$(grep -c ' update' "$work/log")" = 3 ]
expect "lock released" "says it waits" grep -q "waiting" "$work/out"
expect "lock released" "install waits for the dpkg lock" grep -q "DPkg::Lock::Timeout=600 install" "$work/log"

check "lock held too long" 1 100 "" 10
expect "lock held too long" "gives up after the wait" [ "$(grep -c ' update' "$work/log")" = 3 ]
expect "lock held too long" "says why" grep -q "Could not get lock" "$work/out"

check "other failure" 1 0 yes 600
expect "other failure" "no second try" [ "$(grep -c ' update' "$work/log")" = 1 ]

[ "$failures" = 0 ] && echo "all passed"
exit "$failures"
