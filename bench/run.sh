#!/usr/bin/env bash
# bench/run.sh -- builds the benchmarks (optimised, as users get the editor) and prints every
# figure against its budget, with its peers measured in the same run beside it. Repetitions of
# the figures and their peers run interleaved at random, and medians are compared.
# FERNLEAF_BENCH_REPETITIONS (default 15), FERNLEAF_IDLE_SAMPLES (default 5) and
# FERNLEAF_IDLE_SECONDS (default 5) tune the run. Exit status 1 when a budget is missed.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$(pwd)
dir=$top/build-bench
repetitions=${FERNLEAF_BENCH_REPETITIONS:-15}
cmake -S "$top" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFERNLEAF_BENCH=ON -DFERNLEAF_TESTS=OFF >/dev/null
cmake --build "$dir" -j "$(nproc 2>/dev/null || echo 2)" >/dev/null
echo "machine: $(nproc) cores, $(awk -F': ' '/^model name/ {print $2; exit}' /proc/cpuinfo), load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo
flags=(--benchmark_min_time=0.1 "--benchmark_repetitions=$repetitions"
       --benchmark_enable_random_interleaving=true)
status=0
# Small files claiming huge pictures: each refusal against its 50 ms goal.
"$dir/bench/bench_bombs" --benchmark_min_time=0.1 2>/dev/null | tail -n 1 || status=1
# Pictures written by ImageMagick, Pillow and our own writer (Debian's python3, where Pillow is).
corpus=$dir/pcx-corpus
/usr/bin/python3 "$top/bench/make_pcx_corpus.py" "$corpus"
"$dir/bench/bench_files" "$corpus" "${flags[@]}" 2>/dev/null | sed -n '/^| what/,$p' || status=1
"$dir/bench/bench_pcx" "$corpus" "${flags[@]}" 2>/dev/null | sed -n '/^| what/,$p' | tail -n +3 ||
    status=1
echo
# The window's launch and idle cost, against a minimal SDL window.
FERNLEAF_BENCH_REPETITIONS=$repetitions python3 "$top/bench/window_cost.py" "$dir" || status=1
echo
bash "$top/bench/web_cost.sh" || status=1
exit $status
