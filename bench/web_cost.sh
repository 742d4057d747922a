#!/usr/bin/env bash
# bench/web_cost.sh -- builds the web page (tools/web_build.sh) and prints what it costs: the
# sizes of its .wasm and .js and its idle CPU in headless Chromium (bench/web_cost.mjs).
# FERNLEAF_WEB_IDLE_SECONDS (default 10) sets how long each mode is measured.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/web_build.sh >/dev/null
node bench/web_cost.mjs
