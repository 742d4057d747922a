// bench/bench_report.cpp -- a console reporter that also keeps each benchmark's time, so that
// the figures can be set against their budgets and peers after the run.
#include "bench/bench_report.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace {

// Google Benchmark reports a run's time in that run's own unit, and the multiplier is units per
// second, so 5 us becomes 5 * 1e9 / 1e6 = 5000 ns. Every stored figure goes through here, so
// benchmarks registered in different units stay comparable.
double wall_ns(const benchmark::BenchmarkReporter::Run& run) {
    return run.GetAdjustedRealTime() * benchmark::GetTimeUnitMultiplier(benchmark::kNanosecond) /
           benchmark::GetTimeUnitMultiplier(run.time_unit);
}

// All three values are nanoseconds; the change to microseconds happens only when they are printed.
struct Spread {
    double median = 0;
    double min = 0;
    double max = 0;
};

// "median (min - max)" in microseconds.
std::string format_spread(const Spread& ns) {
    char text[96];
    std::snprintf(text, sizeof text, "%.1f (%.1f - %.1f)", ns.median / 1000.0, ns.min / 1000.0,
                  ns.max / 1000.0);
    return text;
}

// With --benchmark_repetitions the machine's load shows as spread between repetitions; the
// median of them is the figure. Without, the one run is.
class KeepingReporter : public benchmark::ConsoleReporter {
  public:
    std::map<std::string, std::vector<double>> repetitions;  // wall ns per iteration
    std::map<std::string, double> medians;                   // from the median aggregate
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // A failed run leaves no time behind, so a benchmark whose every run failed has no
            // figure and is reported as not run.
            if (run.error_occurred) continue;
            // The run name carries no aggregate suffix, so the median aggregate lands under the
            // same key as its repetitions.
            const std::string name = run.run_name.str();
            if (run.run_type == Run::RT_Iteration) {
                repetitions[name].push_back(wall_ns(run));
            } else if (run.aggregate_name == "median") {
                medians[name] = wall_ns(run);
            }
        }
        // The console shows the aggregates only; the single repetitions are kept for the spread.
        std::vector<Run> aggregates;
        for (const Run& run : runs) {
            // A benchmark run once has no aggregates, so its single run still goes to the console.
            if (run.run_type != Run::RT_Iteration || run.repetitions <= 1)
                aggregates.push_back(run);
        }
        if (!aggregates.empty()) ConsoleReporter::ReportRuns(aggregates);
    }
    // The median and the fastest and slowest repetition, in wall ns per iteration.
    bool figure(const std::string& name, Spread& ns) const {
        const auto r = repetitions.find(name);
        if (r == repetitions.end() || r->second.empty()) return false;
        // Sorted in a copy, because this method is const and the map keeps the order of the runs.
        std::vector<double> sorted = r->second;
        std::sort(sorted.begin(), sorted.end());
        const size_t n = sorted.size();
        // For an even count the two middle values are averaged: 10, 20, 30, 40 gives (20 + 30) / 2
        // = 25.
        ns.median = n % 2 == 1 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
        // The library's own median wins when it was reported; the extremes still come from the
        // repetitions.
        if (const auto m = medians.find(name); m != medians.end()) ns.median = m->second;
        ns.min = sorted.front();
        ns.max = sorted.back();
        return true;
    }
};

}  // namespace

// Benchmarks must be registered before this call, and each line finds its figures by the
// registered name. The result is 1 if any line with a goal was missed or has no figure, otherwise
// 0.
int run_and_report(int argc, char** argv, const std::vector<BudgetLine>& lines) {
    benchmark::Initialize(&argc, argv);
    KeepingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    int status = 0;
    std::printf(
        "\n| what | ours, us: median (min - max) | budget, us | peers, us: median (ours / "
        "peer) | met |\n|---|---|---|---|---|\n");
    for (const BudgetLine& line : lines) {
        Spread ours;
        const bool has_goal = line.budget_us > 0 || line.peer_ratio > 0;
        if (!reporter.figure(line.ours, ours)) {
            std::printf("| %s | - | - | - | %s |\n", line.what.c_str(), has_goal ? "not run" : "-");
            if (has_goal) status = 1;
            continue;
        }
        // Budgets are in microseconds and medians in nanoseconds: 5000 us allows up to 5,000,000
        // ns, the limit included.
        bool met = line.budget_us <= 0 || ours.median <= line.budget_us * 1000;
        std::string peers;
        for (const Peer& peer : line.peers) {
            Spread theirs;
            char text[160];
            // A median of zero is treated as absent too, which keeps the division below defined.
            if (!reporter.figure(peer.name, theirs) || theirs.median <= 0) {
                std::snprintf(text, sizeof text, "%s not run", peer.label.c_str());
                if (line.peer_ratio > 0) met = false;
            } else {
                // Below 1 means ours is faster: 1200 ns against 1500 ns gives 0.80.
                const double ratio = ours.median / theirs.median;
                std::snprintf(text, sizeof text, "%s %.1f (%.2f)", peer.label.c_str(),
                              theirs.median / 1000.0, ratio);
                if (line.peer_ratio > 0 && ratio > line.peer_ratio) met = false;
            }
            if (!peers.empty()) peers += ", ";
            peers += text;
        }
        char budget[64] = "-";
        if (line.budget_us > 0) std::snprintf(budget, sizeof budget, "%.0f", line.budget_us);
        if (line.peer_ratio > 0) {
            // With no budget the ratio goal overwrites the "-"; with one it is appended, as in
            // "5000, <= 1.0 x each peer".
            const size_t used = line.budget_us > 0 ? std::strlen(budget) : 0;
            std::snprintf(budget + used, sizeof budget - used, "%s<= %.1f x each peer",
                          used > 0 ? ", " : "", line.peer_ratio);
        }
        if (!met) status = 1;
        std::printf("| %s | %s | %s | %s | %s |\n", line.what.c_str(), format_spread(ours).c_str(),
                    budget, peers.empty() ? "-" : peers.c_str(),
                    !has_goal ? "-"
                    : met     ? "yes"
                              : "NO");
    }
    std::fflush(stdout);
    return status;
}
