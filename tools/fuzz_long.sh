#!/usr/bin/env bash
# tools/fuzz_long.sh [SECONDS] -- long fuzz runs: every libFuzzer target for SECONDS (default 600)
# on its own corpus, kept in build-fuzz/corpus-long between runs, then the seeded whole-editor
# fuzzer for as long (random key streams, one printed seed per session; `editor_fuzz --seed N`
# replays one).
set -euo pipefail
cd "$(dirname "$0")/.."
top=$(pwd)
seconds=${1:-600}
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 4 ] && jobs=4
. "$top/tools/fuzz_common.sh"
failed=0

build_fuzz
echo "== libFuzzer targets, ${seconds} s each"
run_fuzz_targets "$seconds" "$fuzz_dir/corpus-long" 0 || failed=1

echo "== whole-editor fuzzer, ${seconds} s of sessions of 5 virtual minutes"
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
"$fuzz_bin/editor_fuzz" --seconds "$seconds" --session-minutes 5 --dir "$fuzz_dir/editor-scratch" \
    >"$fuzz_dir/editor_fuzz.log" 2>&1 || failed=1
grep -E '^(FAILED|editor fuzz|script kept)' "$fuzz_dir/editor_fuzz.log" || tail -40 "$fuzz_dir/editor_fuzz.log"

if [ "$failed" -ne 0 ]; then
    echo "tools/fuzz_long.sh: FAILED (findings in $fuzz_dir/findings, logs in $fuzz_dir)" >&2
    exit 1
fi
echo "tools/fuzz_long.sh: no finding"
