#!/usr/bin/env bash
# tools/setup.sh -- installs what is missing (Debian packages), builds, and then runs the editor
# (`run`), every test (`test`), the long fuzz runs (`fuzz`) or the benchmarks (`bench`), or
# builds the web page and serves it on http://localhost:8080/ (`web`).
set -euo pipefail
here=$(pwd)  # the user's folder, where the editor runs
cd "$(dirname "$0")/.."
top=$(pwd)
what=${1:-run}
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 4 ] && jobs=4

packages="cmake g++ make pkg-config libsdl2-dev libsdl2-image-dev libimagequant-dev libpng-dev libgif-dev nlohmann-json3-dev libgtest-dev libstb-dev libwebp-dev libjpeg-dev"
case "$what" in
  test) packages="$packages clang libclang-rt-14-dev clang-format emscripten nodejs npm chromium
    desktop-file-utils appstream man-db shared-mime-info dpkg-dev xvfb xauth xdotool libx11-dev
    godot3 lintian gtk-update-icon-cache strace" ;;
  web) packages="$packages emscripten nodejs npm" ;;
  fuzz) packages="$packages clang libclang-rt-14-dev" ;;
  bench) packages="$packages libbenchmark-dev libsdl2-image-dev xvfb xauth xdotool imagemagick python3-pil python3-dev emscripten nodejs npm chromium" ;;
esac

missing=""
for p in $packages; do
  # Node.js may come from another packaging of it that brings its own npm (Debian's npm would
  # then conflict): a working command is enough.
  case "$p" in nodejs|npm) command -v "${p/nodejs/node}" >/dev/null 2>&1 && continue ;; esac
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  echo "Installing:$missing"
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq $missing
fi

build() {  # build DIR [cmake options...]
  local dir=$1; shift
  cmake -S "$top" -B "$dir" "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
}

case "$what" in
  run)
    build build -DFERNLEAF_TESTS=OFF
    # Files are read and saved in the folder the command was run from; the editor finds its
    # intro artwork beside itself (build/run). Words after `run` go to the editor.
    if [ $# -gt 0 ]; then shift; fi
    cd "$here"
    exec "$top/build/fernleaf-spriter" "$@"
    ;;
  test)
    build build -DFERNLEAF_TESTS=ON -DFERNLEAF_WERROR=ON
    log=$(mktemp)
    trap 'rm -f "$log"' EXIT
    bash tools/check_format.sh
    bash tools/check_layers.sh
    (cd build && ctest --output-on-failure -j "$jobs") | tee -a "$log"
    # Other users' links, kills at every write of a save, interrupted export pairs, picture bombs.
    bash tools/attack_check.sh build | tee -a "$log"
    if [ -f tools/test_extra.sh ]; then bash tools/test_extra.sh | tee -a "$log"; fi
    bash tools/test_web.sh | tee -a "$log"
    # One closing line for every suite (the plain build, the sanitizer build, the browser tests).
    passed=$( (sed -n 's/.*tests passed, 0 tests failed out of \([0-9]*\).*/\1/p' "$log"
               sed -n 's/^# pass \([0-9]*\)$/\1/p' "$log") |
             awk '{ sum += $1 } END { print sum + 0 }')
    echo "tests: ${passed:-0} passed, 0 failed"
    ;;
  fuzz)
    if [ -f tools/fuzz_long.sh ]; then bash tools/fuzz_long.sh "${2:-600}"; fi
    ;;
  bench)
    if [ -f bench/run.sh ]; then bash bench/run.sh; fi
    ;;
  web)
    bash tools/web_build.sh
    exec node tools/serve_web.mjs build-web "${2:-8080}"
    ;;
  *)
    echo "usage: tools/setup.sh run|test|fuzz|bench|web" >&2
    exit 2
    ;;
esac
