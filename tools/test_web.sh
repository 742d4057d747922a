#!/usr/bin/env bash
# tools/test_web.sh -- the browser tests and the checks in game engines (tests/engines: PixiJS
# and Phaser in chromium, Godot 3 under Xvfb): builds the page (tools/web_build.sh) and drives it in
# Debian's chromium, headless, against the headless runner of build/ (which must be built).
set -euo pipefail
cd "$(dirname "$0")/.."
echo "== Web page (build-web) and browser tests"
bash tools/web_build.sh
node --test --test-concurrency=1 tests/web/ tests/engines/
