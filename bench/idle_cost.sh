#!/usr/bin/env bash
# bench/idle_cost.sh BUILD_DIR -- CPU seconds per wall-clock second of the real windowed editor,
# idle in capture mode and in edit mode, under a virtual X server with keys sent by xdotool.
# The keys go through the XTEST extension to the focused window (events sent straight to a
# window are marked as synthetic and are not taken as typing). The virtual screen is kept in a
# file, so the script can check that each mode was reached: capture mode's picture stands
# still, edit mode's overlay blinks.
set -euo pipefail
build=$(cd "$1" && pwd)
display=:${FERNLEAF_BENCH_DISPLAY:-97}
seconds=${FERNLEAF_IDLE_SECONDS:-10}
fb=$(mktemp -d)
Xvfb "$display" -screen 0 1280x1024x24 -fbdir "$fb" >/dev/null 2>&1 &
xvfb=$!
editor=
cleanup() {
    if [ -n "$editor" ]; then kill "$editor" 2>/dev/null || true; fi
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
    rm -rf "$fb"
}
trap cleanup EXIT
export DISPLAY=$display
sleep 1
cd "$build/run"
SDL_AUDIODRIVER=dummy "$build/fernleaf-spriter" >/dev/null 2>&1 &
editor=$!
window=$(xdotool search --sync --name "Fernleaf Spriter" | head -n 1)
sleep 1
xdotool windowfocus "$window"
xdotool mousemove --window "$window" 100 100
ticks=$(getconf CLK_TCK)
cpu() { awk '{print $14 + $15}' "/proc/$editor/stat"; }
screen_sum() { md5sum "$fb/Xvfb_screen0" | cut -d' ' -f1; }
# Two looks 0.6 s apart (more than the overlay's blink): "still" or "moving".
screen_motion() {
    local a b
    a=$(screen_sum); sleep 0.6; b=$(screen_sum)
    [ "$a" = "$b" ] && echo still || echo moving
}
measure() {  # seconds
    local a b t0 t1
    a=$(cpu); t0=$(date +%s.%N)
    sleep "$1"
    b=$(cpu); t1=$(date +%s.%N)
    awk -v a="$a" -v b="$b" -v t0="$t0" -v t1="$t1" -v hz="$ticks" 'BEGIN { printf "%.4f", (b - a) / hz / (t1 - t0) }'
}
status=0
xdotool key Return   # leave the intro
sleep 2
capture_look=$(screen_motion)
capture=$(measure "$seconds")
xdotool key F10
sleep 1
edit_look=$(screen_motion)
edit=$(measure "$seconds")
xdotool keydown alt keydown x
sleep 0.5
xdotool keyup x keyup alt
quit=no
for _ in 1 2 3 4 5 6 7 8 9 10; do
    if ! kill -0 "$editor" 2>/dev/null; then quit=yes; break; fi
    sleep 0.5
done
[ "$quit" = yes ] && editor=
met() { awk -v v="$1" 'BEGIN { print (v < 0.03) ? "yes" : "NO" }'; }
echo "| idle cost, capture mode (screen $capture_look), $(nproc) cores | $capture CPU s per s | goal < 0.03 | $(met "$capture") |"
echo "| idle cost, edit mode (screen $edit_look) | $edit CPU s per s | goal < 0.03 | $(met "$edit") |"
if [ "$capture_look" != still ] || [ "$edit_look" != moving ] || [ "$quit" != yes ]; then
    echo "idle_cost.sh: the keys did not take the editor through capture mode, edit mode and Alt+X" >&2
    status=1
fi
[ "$(met "$capture")" = yes ] && [ "$(met "$edit")" = yes ] || status=1
exit $status
