#!/usr/bin/env bash
# Builds the browser version (installing what it needs) into build-web/site/: index.html,
# mukha.js and mukha.wasm, a static folder any web server serves. Prints the folder's path
# as its last line; with --serve it then serves it on http://127.0.0.1:8000/.
set -euo pipefail
cd "$(dirname "$0")/.."
serve=false
for arg in "$@"; do
  case "$arg" in
    --serve) serve=true ;;
    *) echo "usage: scripts/web.sh [--serve]" >&2; exit 2 ;;
  esac
done
source scripts/deps.sh
mukha_install_web_deps
# Debian's emscripten finds its JavaScript tools through NODE_PATH.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
# A user who cannot write the system's emscripten cache gets one of their own.
if [ -z "${EM_CACHE:-}" ] && ! [ -w /usr/share/emscripten/cache ]; then
  export EM_CACHE="$PWD/build-web/emscripten-cache"
fi
emcmake cmake --preset web >/dev/null
cmake --build --preset web
site="$PWD/build-web/site"
if $serve; then
  echo "$site"
  echo "Serving it on http://127.0.0.1:8000/ (Ctrl+C stops)"
  cd "$site"
  exec python3 -m http.server 8000 --bind 127.0.0.1
fi
echo "$site"
