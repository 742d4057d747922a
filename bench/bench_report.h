// bench/bench_report.h -- runs the registered benchmarks and prints each figure as a ratio to
// its reference measured in the same run.
#pragma once

#include <string>
#include <vector>

struct RatioLine {
    std::string what;       // shown in the table
    std::string ours;       // benchmark name
    std::string reference;  // benchmark name
    double goal;            // at most this ratio; 0 for a line of extra information
};

// Runs every benchmark, then prints "what | ours | reference | ratio | goal | met" rows.
// Returns 0 when every goal is met, 1 otherwise.
int run_and_report(int argc, char** argv, const std::vector<RatioLine>& lines);
