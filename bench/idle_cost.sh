#!/usr/bin/env bash
# bench/idle_cost.sh BUILD_DIR -- CPU seconds per wall-clock second of the real windowed editor,
# idle in capture mode and in edit mode, under a virtual X server with keys sent by xdotool.
set -euo pipefail
build=$(cd "$1" && pwd)
display=:${FERNLEAF_BENCH_DISPLAY:-97}
Xvfb "$display" -screen 0 1280x1024x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
export DISPLAY=$display
sleep 1
cd "$build/run"
SDL_AUDIODRIVER=dummy "$build/fernleaf-spriter" > /dev/null &
editor=$!
sleep 2
window=$(xdotool search --sync --name "Fernleaf Spriter" | head -n 1)
xdotool windowfocus --sync "$window" 2>/dev/null || true
ticks=$(getconf CLK_TCK)
cpu() { awk '{print $14 + $15}' "/proc/$editor/stat"; }
measure() {  # seconds
    local a b t0 t1
    a=$(cpu); t0=$(date +%s.%N)
    sleep "$1"
    b=$(cpu); t1=$(date +%s.%N)
    awk -v a="$a" -v b="$b" -v t0="$t0" -v t1="$t1" -v hz="$ticks" 'BEGIN { printf "%.4f", (b - a) / hz / (t1 - t0) }'
}
xdotool key --window "$window" Return   # leave the intro
sleep 2
capture=$(measure 10)
xdotool key --window "$window" F10
sleep 1
edit=$(measure 10)
xdotool keydown --window "$window" alt keydown --window "$window" x
sleep 0.5
xdotool keyup --window "$window" x keyup --window "$window" alt
wait "$editor" || true
met() { awk -v v="$1" 'BEGIN { print (v < 0.03) ? "yes" : "NO" }'; }
echo "| idle cost, capture mode | $capture CPU s per s | goal < 0.03 | $(met "$capture") |"
echo "| idle cost, edit mode | $edit CPU s per s | goal < 0.03 | $(met "$edit") |"
