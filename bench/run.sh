#!/usr/bin/env bash
# bench/run.sh -- builds the benchmarks (optimised, as users get the editor) and prints every
# figure beside its reference as a ratio.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$(pwd)
dir=$top/build-bench
cmake -S "$top" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFERNLEAF_BENCH=ON -DFERNLEAF_TESTS=OFF >/dev/null
cmake --build "$dir" -j "$(nproc 2>/dev/null || echo 2)" >/dev/null
echo "cores: $(nproc)"
status=0
"$dir/bench/bench_files" --benchmark_min_time=0.5 | sed -n '/^| what/,$p' || status=1
"$dir/bench/bench_ticks" --benchmark_min_time=0.5 | sed -n '/^| what/,$p' | tail -n +3 || status=1
Xvfb :98 -screen 0 1024x768x24 >/dev/null 2>&1 &
xvfb=$!
sleep 1
DISPLAY=:98 SDL_AUDIODRIVER=dummy "$dir/bench/bench_pacing" || status=1
kill $xvfb 2>/dev/null || true
bash "$top/bench/idle_cost.sh" "$dir" || status=1
exit $status
