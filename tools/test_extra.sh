#!/usr/bin/env bash
# tools/test_extra.sh -- the checks after the normal test run: Release builds of the programs
# with GCC and Clang (warnings are errors), every test again with
# AddressSanitizer and UndefinedBehaviorSanitizer (build-asan; any report fails, signed overflow
# included), then each fuzz target for about 30 s on a fresh copy of its seeds (build-fuzz, clang).
set -euo pipefail
cd "$(dirname "$0")/.."
top=$(pwd)
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 4 ] && jobs=4
fuzz_seconds=${FERNLEAF_FUZZ_SECONDS:-30}
. "$top/tools/fuzz_common.sh"
start=$(date +%s)
failed=0

# A user's or a packager's optimised build: the programs with GCC and with Clang, warnings as
# errors, so that neither compiler warns at -O3.
for compiler in g++ clang++; do
    echo "== Release build with $compiler (build-release-$compiler)"
    release_dir="$top/build-release-$compiler"
    CXX=$compiler cmake -S "$top" -B "$release_dir" -DCMAKE_BUILD_TYPE=Release -DFERNLEAF_TESTS=OFF \
        -DFERNLEAF_WERROR=ON >/dev/null
    cmake --build "$release_dir" -j "$jobs" >"$release_dir/build.log" 2>&1 ||
        { tail -40 "$release_dir/build.log"; failed=1; }
done

echo "== Sanitizer build (build-asan)"
asan_dir="$top/build-asan"
cmake -S "$top" -B "$asan_dir" -DFERNLEAF_SANITIZE=ON -DFERNLEAF_WINDOW=OFF -DFERNLEAF_WERROR=ON >/dev/null
cmake --build "$asan_dir" -j "$jobs"

# Every report also goes to a log file, so that one from a child process (the runner that a
# scenario test starts) fails the run even where that test only looks at an exit status.
reports="$asan_dir/sanitizer-reports"
rm -rf "$reports"
mkdir -p "$reports"
leaks=1
probe=$(ASAN_OPTIONS=detect_leaks=1 "$asan_dir/fernleaf_tests" --gtest_list_tests 2>&1 >/dev/null || true)
if printf '%s' "$probe" | grep -q "LeakSanitizer has encountered a fatal error"; then
    leaks=0
    echo "note: LeakSanitizer cannot run here (it needs ptrace); leak checks are off"
fi
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=$leaks:log_path=$reports/asan"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:log_path=$reports/ubsan"
(cd "$asan_dir" && ctest --output-on-failure -j "$jobs") || failed=1
if [ -n "$(ls -A "$reports")" ]; then
    echo "Sanitizer reports:"
    for f in "$reports"/*; do
        echo "--- $f"
        head -60 "$f"
    done
    failed=1
else
    echo "sanitizers: no report"
fi
unset ASAN_OPTIONS UBSAN_OPTIONS

echo "== Fuzz targets (build-fuzz), ${fuzz_seconds} s each"
build_fuzz
run_fuzz_targets "$fuzz_seconds" "$fuzz_dir/corpus-ci" 1 || failed=1

echo "tools/test_extra.sh: $(($(date +%s) - start)) s"
if [ "$failed" -ne 0 ]; then
    echo "tools/test_extra.sh: FAILED" >&2
    exit 1
fi
