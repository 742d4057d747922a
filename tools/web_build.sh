#!/usr/bin/env bash
# tools/web_build.sh -- builds the web page into build-web/ with Debian's emscripten and installs
# the page's npm packages (node_modules/, from package-lock.json; no browser is downloaded).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 4 ] && jobs=4
# Emscripten's own JavaScript tools find their modules there on Debian.
export NODE_PATH=/usr/share/nodejs
export PUPPETEER_SKIP_DOWNLOAD=1
if [ ! -f node_modules/.package-lock.json ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
    npm ci --no-audit --no-fund --loglevel=error
fi
log=$(mktemp)
trap 'rm -f "$log"' EXIT
emcmake cmake -S . -B build-web >"$log" 2>&1 || { cat "$log" >&2; exit 1; }
cmake --build build-web -j "$jobs"
