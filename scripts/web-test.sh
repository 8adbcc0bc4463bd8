#!/usr/bin/env bash
# Builds the browser version and the native binary, and runs the browser tests in Debian's
# headless Chromium with Playwright (installing what they need; Playwright never downloads
# a browser).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
mukha_install_web_deps
scripts/web.sh
# The tests compare the page with the headless host's screenshots.
if ! [ -x build/mukha ]; then
  mukha_install_deps
  cmake --preset default >/dev/null
  cmake --build --preset default --target mukha
fi
cd tests/web
PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error
# The tick's rate is measured alone, after the others, which run side by side.
node --test $(ls ./*.test.mjs | grep -v timing.test.mjs)
node --test timing.test.mjs
