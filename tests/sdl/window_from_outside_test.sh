#!/usr/bin/env bash
# tests/sdl/window_from_outside_test.sh -- the window ended from outside under a virtual X
# server: destroyed by another program (xdotool windowclose), sent SIGHUP, SIGQUIT or SIGTERM
# while a file-name prompt waits, or sent SIGTERM or Alt+X after standing idle. Each ends through
# the usual shutdown: status 0, the farewell banner on standard output, no X error, no file left
# behind.
set -u
exe=$1
work=$(mktemp -d)
xvfb=""
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
if [ ! -s "$work/display" ]; then echo "FAIL: no virtual X server (Xvfb)"; exit 1; fi
export DISPLAY=":$(cat "$work/display")"
unset WAYLAND_DISPLAY SDL_VIDEODRIVER
failed=0

# Starts the window in an empty folder; sets pid and window.
start() {
  rm -rf "$work/run" && mkdir "$work/run"
  (cd "$work/run" && exec "$exe" >"$work/out.txt" 2>"$work/err.txt") &
  pid=$!
  window=$(timeout 20 xdotool search --sync --name "Fernleaf Spriter" | head -n 1)
  [ -n "$window" ] && xdotool windowfocus "$window" mousemove --window "$window" 100 100
}

# Waits up to 20 s for the program to end and checks how it ended.
check_end() {
  local what=$1
  for _ in $(seq 200); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then
    kill -9 "$pid"
    echo "FAIL: $what: still running 20 s later"
    failed=1
    return
  fi
  wait "$pid"
  local status=$?
  if [ "$status" -ne 0 ]; then
    echo "FAIL: $what: status $status: $(cat "$work/err.txt")"
    failed=1
  elif ! grep -q "Thanks for using!!" "$work/out.txt"; then
    echo "FAIL: $what: no farewell banner on standard output"
    failed=1
  elif [ -n "$(ls -A "$work/run")" ]; then
    echo "FAIL: $what: left behind: $(ls -A "$work/run")"
    failed=1
  else
    echo "ok: $what"
  fi
}

start
if [ -z "$window" ]; then echo "FAIL: no window appeared: $(cat "$work/err.txt")"; exit 1; fi
sleep 1
xdotool windowclose "$window"
check_end "window destroyed from outside"

for signal in HUP QUIT TERM; do
  start
  xdotool key Return   # leave the intro
  sleep 1.5
  xdotool key F6       # the palette prompt waits for a name
  sleep 0.5
  xdotool type "ab"
  sleep 0.5
  kill "-$signal" "$pid"
  check_end "SIG$signal at a prompt"
done
# An editor left alone for a while: a signal, and keys, still reach it.
start
xdotool key Return
sleep 3
kill -TERM "$pid"
check_end "SIGTERM after three idle seconds in capture mode"

start
xdotool key Return
sleep 3
xdotool keydown alt keydown x
sleep 0.5
xdotool keyup x keyup alt
check_end "Alt+X after three idle seconds in capture mode"
exit "$failed"
