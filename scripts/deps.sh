#!/usr/bin/env bash
# Installs the Debian packages mukha needs to build, play and test, if any are missing.
# Sourced by scripts/play.sh and scripts/test.sh.
set -euo pipefail

MUKHA_PACKAGES=(build-essential cmake ninja-build pkg-config libsdl2-dev libpng-dev libcli11-dev
                libgtest-dev libbenchmark-dev)

# What scripts/check-package.sh needs beyond that: CPack's tools for the Debian package and the
# validators it runs on the package's files.
# shellcheck disable=SC2034  # used by scripts/check-package.sh
MUKHA_PACKAGE_CHECK_PACKAGES=(dpkg-dev file binutils lintian desktop-file-utils appstream man-db
                              libxml2-utils)

mukha_missing_packages() {
  local missing=()
  for package in "${MUKHA_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
      missing+=("$package")
  done
  echo "${missing[@]}"
}

# Installs MUKHA_PACKAGES and any packages named as arguments.
mukha_install_deps() {
  MUKHA_PACKAGES+=("$@")
  local missing
  missing=$(mukha_missing_packages)
  [ -z "$missing" ] && return 0
  echo "Installing: $missing"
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
  "${run[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  # shellcheck disable=SC2086
  "${run[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing
}
