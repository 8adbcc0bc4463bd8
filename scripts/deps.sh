#!/usr/bin/env bash
# Installs the Debian packages mukha needs to build, play and test, if any are missing.
# Sourced by scripts/play.sh, scripts/test.sh, scripts/check-package.sh and
# scripts/readme-pictures.sh.
set -euo pipefail

MUKHA_PACKAGES=(build-essential cmake ninja-build pkg-config libsdl2-dev libx11-dev libpng-dev libcli11-dev
                libxxhash-dev libgtest-dev libbenchmark-dev)

# What scripts/check-package.sh needs beyond that: CPack's tools for the Debian package and the
# validators it runs on the package's files.
# shellcheck disable=SC2034  # used by scripts/check-package.sh
MUKHA_PACKAGE_CHECK_PACKAGES=(dpkg-dev file binutils lintian desktop-file-utils appstream man-db
                              libxml2-utils)

# What the bench/ scripts need beyond that: virtual X servers, a window manager for the
# fullscreen runs, a sound server, and the X libraries of the latency bench (XTest, XShm).
# shellcheck disable=SC2034  # used by bench/measure_cpu.sh and bench/measure_latency.sh
MUKHA_BENCH_PACKAGES=(xvfb xauth matchbox-window-manager pulseaudio libx11-dev libxext-dev
                      libxtst-dev)

# How long to wait for another apt-get (unattended upgrades, on a fresh machine's first
# minutes) to release the package lock, in seconds.
MUKHA_APT_LOCK_WAIT=${MUKHA_APT_LOCK_WAIT:-600}

mukha_missing_packages() {
  local missing=()
  for package in "${MUKHA_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
      missing+=("$package")
  done
  echo "${missing[@]}"
}

# apt-get update, tried again every 5 seconds while another apt-get holds the package lists:
# DPkg::Lock::Timeout makes it wait for the dpkg lock, but not for the lists' own lock.
mukha_apt_update() {
  local output tries=$(((MUKHA_APT_LOCK_WAIT + 4) / 5)) said=""
  while :; do
    if output=$("$@" -o DPkg::Lock::Timeout="$MUKHA_APT_LOCK_WAIT" update -qq 2>&1); then
      [ -z "$output" ] || echo "$output"
      return 0
    fi
    if [[ $output != *"Could not get lock"* ]] || [ "$tries" -le 0 ]; then
      echo "$output" >&2
      return 1
    fi
    if [ -z "$said" ]; then
      echo "Another apt-get holds the package lists; waiting for it (at most" \
           "$MUKHA_APT_LOCK_WAIT s)..."
      said=yes
    fi
    tries=$((tries - 1))
    sleep 5
  done
}

# Installs MUKHA_PACKAGES and any packages named as arguments.
mukha_install_deps() {
  MUKHA_PACKAGES+=("$@")
  local missing
  missing=$(mukha_missing_packages)
  [ -z "$missing" ] && return 0
  echo "Installing: $missing"
  echo "(If another apt-get holds the package lock, this waits for it, at most" \
       "$MUKHA_APT_LOCK_WAIT s.)"
  local run=()
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then
      run=(sudo)
    else
      echo "mukha needs these packages; install them as root with:" >&2
      echo "  apt-get update && apt-get install -y $missing" >&2
      exit 1
    fi
  fi
  local apt=("${run[@]}" env DEBIAN_FRONTEND=noninteractive apt-get)
  mukha_apt_update "${apt[@]}" || return 1
  # shellcheck disable=SC2086
  "${apt[@]}" -o DPkg::Lock::Timeout="$MUKHA_APT_LOCK_WAIT" install -y -qq $missing
}

# The browser build and its tests: Debian's emscripten and Chromium, CLI11's and xxHash's
# headers, and Node.js with npm (skipped where a node and an npm are already installed, since
# Debian's npm cannot go beside another Node.js package). Installs only these, not the
# desktop's.
MUKHA_WEB_PACKAGES=(cmake ninja-build emscripten chromium libcli11-dev libxxhash-dev)

mukha_install_web_deps() {
  local web=("${MUKHA_WEB_PACKAGES[@]}")
  command -v node >/dev/null 2>&1 || web+=(nodejs)
  command -v npm >/dev/null 2>&1 || web+=(npm)
  local desktop=("${MUKHA_PACKAGES[@]}")
  MUKHA_PACKAGES=("${web[@]}")
  mukha_install_deps "$@"
  MUKHA_PACKAGES=("${desktop[@]}")
}
