# tools/fuzz_common.sh -- shared by tools/test_extra.sh and tools/fuzz_long.sh: builds the libFuzzer
# targets with clang in build-fuzz, writes the seed corpora, and runs targets with a summary line
# each (executions, distinct inputs in the corpus, result). Sourced, not run.

fuzz_dir="$top/build-fuzz"
fuzz_bin="$fuzz_dir/fuzz"
fuzz_targets="sprite_file pcx palette_file raw_image picture_colours editor sheet_json picture_decoder"

build_fuzz() {
    if ! command -v clang++ >/dev/null; then
        echo "fuzz: clang++ is missing (tools/setup.sh test installs it)" >&2
        return 1
    fi
    CXX=clang++ cmake -S "$top" -B "$fuzz_dir" -DFERNLEAF_FUZZ=ON -DFERNLEAF_TESTS=OFF \
        -DFERNLEAF_WINDOW=OFF -DFERNLEAF_WERROR=ON >/dev/null
    cmake --build "$fuzz_dir" -j "$jobs" --target fuzz_all
    rm -rf "$fuzz_dir/seeds"
    "$fuzz_bin/make_seed_corpus" "$fuzz_dir/seeds"
}

# run_fuzz_target TARGET SECONDS CORPUS_DIR: runs one target on CORPUS_DIR (seeded from the seed
# corpus when empty), writes its log beside the corpus, prints one summary line; fails on a finding.
run_fuzz_target() {
    local target=$1 seconds=$2 corpus=$3
    local log="$corpus.log" findings="$fuzz_dir/findings"
    mkdir -p "$corpus" "$findings"
    if [ -z "$(ls -A "$corpus")" ]; then cp "$fuzz_dir/seeds/$target/"* "$corpus/"; fi
    local status=0 extra=""
    # Each byte of an editor input is one choice of the key stream: room for a few hundred keys.
    [ "$target" = editor ] && extra="-max_len=2048"
    (cd "$fuzz_dir" && "$fuzz_bin/fuzz_$target" -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix="$findings/$target-" -rss_limit_mb=2560 $extra "$corpus") >"$log" 2>&1 || status=$?
    local runs inputs
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    inputs=$(find "$corpus" -type f | wc -l)
    if [ "$status" -eq 0 ]; then
        printf 'fuzz_%-12s %10s executions  %5s inputs in corpus  ok\n' "$target" "${runs:-?}" "$inputs"
    else
        printf 'fuzz_%-12s %10s executions  %5s inputs in corpus  FAILED (status %s)\n' \
            "$target" "${runs:-?}" "$inputs" "$status"
        grep -E -A30 'FUZZ CHECK FAILED|ERROR: |runtime error|SUMMARY' "$log" | head -60
        ls "$findings"/"$target"-* 2>/dev/null | sed 's/^/  finding: /'
        return 1
    fi
}

# run_fuzz_targets SECONDS CORPUS_ROOT FRESH: every target, up to $jobs at once. FRESH=1 starts each
# corpus from the seeds alone.
run_fuzz_targets() {
    local seconds=$1 root=$2 fresh=$3 failed=0
    local running=0 pids=() names=()
    mkdir -p "$root"
    for t in $fuzz_targets; do
        [ "$fresh" = 1 ] && rm -rf "$root/$t"
        run_fuzz_target "$t" "$seconds" "$root/$t" >"$root/$t.summary" &
        pids+=($!)
        names+=("$t")
        running=$((running + 1))
        if [ "$running" -ge "$jobs" ]; then
            wait "${pids[0]}" || failed=1
            cat "$root/${names[0]}.summary"
            pids=("${pids[@]:1}")
            names=("${names[@]:1}")
            running=$((running - 1))
        fi
    done
    local i
    for i in "${!pids[@]}"; do
        wait "${pids[$i]}" || failed=1
        cat "$root/${names[$i]}.summary"
    done
    return "$failed"
}
