#!/usr/bin/env bash
# Builds the browser version (installing what it needs) into build-web/site/, a static folder
# any web server serves. Prints the folder's path as its last line; with --serve it then
# serves it on http://127.0.0.1:8000/ (or the port given: --serve 8080).
set -euo pipefail
cd "$(dirname "$0")/.."
serve=false
port=8000
while [ $# -gt 0 ]; do
  case "$1" in
    --serve)
      serve=true
      if [ $# -gt 1 ] && [[ $2 =~ ^[0-9]+$ ]]; then
        port=$2
        shift
      fi
      ;;
    *) echo "usage: scripts/web.sh [--serve [PORT]]" >&2; exit 2 ;;
  esac
  shift
done
if [ "$port" -lt 1 ] || [ "$port" -gt 65535 ]; then
  echo "scripts/web.sh: --serve $port: not a port from 1 to 65535" >&2
  exit 2
fi
source scripts/deps.sh
mukha_install_web_deps
# Debian's emscripten finds its JavaScript tools through NODE_PATH.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
# Debian's emscripten comes with its libraries built, in a cache it never writes to
# (FROZEN_CACHE), which every user reads as it is: no cache of one's own is needed, and an
# empty one would hold none of them. EM_CACHE, if set, is the caller's.
emcmake cmake --preset web >/dev/null
cmake --build --preset web
site="$PWD/build-web/site"
if $serve; then
  echo "$site"
  echo "Serving it on http://127.0.0.1:$port/ (Ctrl+C stops)"
  cd "$site"
  # Python's own server, with the types the site's files need.
  exec python3 - "$port" <<'EOF'
import http.server
import sys

class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      '.js': 'text/javascript', '.wasm': 'application/wasm',
                      '.webmanifest': 'application/manifest+json', '.svg': 'image/svg+xml'}

http.server.ThreadingHTTPServer(('127.0.0.1', int(sys.argv[1])), Handler).serve_forever()
EOF
fi
echo "$site"
