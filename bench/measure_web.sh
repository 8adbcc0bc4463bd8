#!/usr/bin/env bash
# Measures the browser build in headless Chromium (see web_bench.mjs): builds the site,
# installs Playwright, and prints the figures. MUKHA_BENCH_SECONDS sets the window (20).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/web.sh >/dev/null
(cd tests/web && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
exec node bench/web_bench.mjs
