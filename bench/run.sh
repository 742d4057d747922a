#!/usr/bin/env bash
# bench/run.sh -- builds the benchmarks (optimised, as users get the editor) and prints every
# figure beside its reference as a ratio. Each pair runs in the same process, its repetitions
# interleaved at random, and the medians are compared, so a busy machine moves both alike.
# FERNLEAF_BENCH_REPETITIONS (default 15), FERNLEAF_IDLE_SAMPLES (default 5) and
# FERNLEAF_IDLE_SECONDS (default 5) tune the run.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$(pwd)
dir=$top/build-bench
repetitions=${FERNLEAF_BENCH_REPETITIONS:-15}
cmake -S "$top" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFERNLEAF_BENCH=ON -DFERNLEAF_TESTS=OFF >/dev/null
cmake --build "$dir" -j "$(nproc 2>/dev/null || echo 2)" >/dev/null
echo "machine: $(nproc) cores, $(awk -F': ' '/^model name/ {print $2; exit}' /proc/cpuinfo), load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo
flags=(--benchmark_min_time=0.3 "--benchmark_repetitions=$repetitions"
       --benchmark_enable_random_interleaving=true)
status=0
"$dir/bench/bench_files" "${flags[@]}" 2>/dev/null | sed -n '/^| what/,$p' || status=1
"$dir/bench/bench_ticks" "${flags[@]}" 2>/dev/null | sed -n '/^| what/,$p' | tail -n +3 || status=1
# Small files claiming huge pictures: each refusal against its 50 ms goal.
"$dir/bench/bench_bombs" --benchmark_min_time=0.1 2>/dev/null | tail -n 1 || status=1
# PCX decoding on pictures written by ImageMagick, Pillow and our own writer (Debian's python3,
# where Pillow is).
corpus=$dir/pcx-corpus
/usr/bin/python3 "$top/bench/make_pcx_corpus.py" "$corpus"
"$dir/bench/bench_pcx" "$corpus" "${flags[@]}" 2>/dev/null | sed -n '/^| what/,$p' | tail -n +3 || status=1
display=:${FERNLEAF_PACING_DISPLAY:-98}
Xvfb "$display" -screen 0 1024x768x24 >/dev/null 2>&1 &
xvfb=$!
sleep 1
DISPLAY=$display SDL_AUDIODRIVER=dummy "$dir/bench/bench_pacing" || status=1
# A frame of each mode with the window's redraw, in the real window on the same server.
DISPLAY=$display SDL_AUDIODRIVER=dummy "$dir/bench/bench_window_ticks" "${flags[@]}" 2>/dev/null |
    sed -n '/^| what/,$p' || status=1
kill $xvfb 2>/dev/null || true
wait $xvfb 2>/dev/null || true
echo
# The window's memory, launch time and idle cost against a minimal SDL window.
FERNLEAF_BENCH_REPETITIONS=$repetitions python3 "$top/bench/window_cost.py" "$dir" || status=1
echo
bash "$top/bench/web_cost.sh" || status=1
exit $status
