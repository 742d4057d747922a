// bench/bench_report.h -- runs the registered benchmarks and prints each figure against its
// budget, with the peers measured in the same run beside it.
#pragma once

#include <string>
#include <vector>

struct Peer {
    std::string label;  // shown in the table
    std::string name;   // benchmark name
};

struct BudgetLine {
    std::string what;         // shown in the table
    std::string ours;         // benchmark name
    double budget_us = 0;     // our median at most this; 0: no budget
    std::vector<Peer> peers;  // printed beside ours
    double peer_ratio = 0;    // our median at most this times each peer's; 0: for information
};

// Runs every benchmark, then prints "what | ours | budget | peers | met" rows. Returns 0 when
// every budget and every ratio to a peer is met, 1 otherwise.
int run_and_report(int argc, char** argv, const std::vector<BudgetLine>& lines);
