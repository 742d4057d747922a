// bench/bench_report.cpp -- a console reporter that also keeps each benchmark's time, so that
// the ratios can be printed after the run.
#include "bench/bench_report.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

namespace {

double wall_ns(const benchmark::BenchmarkReporter::Run& run) {
    return run.GetAdjustedRealTime() * benchmark::GetTimeUnitMultiplier(benchmark::kNanosecond) /
           benchmark::GetTimeUnitMultiplier(run.time_unit);
}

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
            if (run.error_occurred) continue;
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
            if (run.run_type != Run::RT_Iteration || run.repetitions <= 1)
                aggregates.push_back(run);
        }
        if (!aggregates.empty()) ConsoleReporter::ReportRuns(aggregates);
    }
    // The median and the fastest and slowest repetition, in wall ns per iteration.
    bool figure(const std::string& name, Spread& ns) const {
        const auto r = repetitions.find(name);
        if (r == repetitions.end() || r->second.empty()) return false;
        std::vector<double> sorted = r->second;
        std::sort(sorted.begin(), sorted.end());
        const size_t n = sorted.size();
        ns.median = n % 2 == 1 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
        if (const auto m = medians.find(name); m != medians.end()) ns.median = m->second;
        ns.min = sorted.front();
        ns.max = sorted.back();
        return true;
    }
};

}  // namespace

int run_and_report(int argc, char** argv, const std::vector<RatioLine>& lines) {
    benchmark::Initialize(&argc, argv);
    KeepingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    int status = 0;
    std::printf(
        "\n| what | ours, us: median (min - max) | reference, us: median (min - max) | ratio | "
        "goal | met |\n|---|---|---|---|---|---|\n");
    for (const RatioLine& line : lines) {
        Spread ours;
        Spread ref;
        if (!reporter.figure(line.ours, ours) || !reporter.figure(line.reference, ref) ||
            ref.median <= 0) {
            if (line.goal > 0) {
                std::printf("| %s | - | - | - | %.2f | not run |\n", line.what.c_str(), line.goal);
                status = 1;
            } else {
                std::printf("| %s | - | - | - | - | not run |\n", line.what.c_str());
            }
            continue;
        }
        const double ratio = ours.median / ref.median;
        const std::string ours_text = format_spread(ours);
        const std::string ref_text = format_spread(ref);
        if (line.goal <= 0) {
            std::printf("| %s | %s | %s | %.2f | - | - |\n", line.what.c_str(), ours_text.c_str(),
                        ref_text.c_str(), ratio);
            continue;
        }
        const bool met = ratio <= line.goal;
        if (!met) status = 1;
        std::printf("| %s | %s | %s | %.2f | <= %.2f | %s |\n", line.what.c_str(),
                    ours_text.c_str(), ref_text.c_str(), ratio, line.goal, met ? "yes" : "NO");
    }
    std::fflush(stdout);
    return status;
}
