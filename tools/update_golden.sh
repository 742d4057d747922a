#!/usr/bin/env bash
# tools/update_golden.sh -- takes the README's shots again (docs/screenshots.script through the
# headless runner) into docs/images, for when a change to what the screen shows is meant. The
# golden pictures test compares them byte for byte.
#   tools/update_golden.sh [BUILD_DIR]     BUILD_DIR: a configured build folder (default: build)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
cmake --build "$build" --target fernleaf-spriter-headless intro_art -j "$(nproc 2>/dev/null || echo 2)"
cd "$build/run"
"$build/fernleaf-spriter-headless" --shots "$top/docs/images" "$top/docs/screenshots.script" >/dev/null
git -C "$top" status --short -- docs/images
echo "update_golden: docs/images taken again; check the pictures and commit the ones that changed"
