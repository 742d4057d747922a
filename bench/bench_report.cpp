// bench/bench_report.cpp -- a console reporter that also keeps each benchmark's time, so that
// the ratios can be printed after the run.
#include "bench/bench_report.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>

namespace {

double wall_ns(const benchmark::BenchmarkReporter::Run& run) {
    return run.GetAdjustedRealTime() * benchmark::GetTimeUnitMultiplier(benchmark::kNanosecond) /
           benchmark::GetTimeUnitMultiplier(run.time_unit);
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
        ConsoleReporter::ReportRuns(runs);
    }
    bool figure(const std::string& name, double& ns) const {
        if (const auto m = medians.find(name); m != medians.end()) {
            ns = m->second;
            return true;
        }
        const auto r = repetitions.find(name);
        if (r == repetitions.end() || r->second.empty()) return false;
        std::vector<double> sorted = r->second;
        std::sort(sorted.begin(), sorted.end());
        const size_t n = sorted.size();
        ns = n % 2 == 1 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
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
        "\n| what | ours (us) | reference (us) | ratio | goal | met "
        "|\n|---|---|---|---|---|---|\n");
    for (const RatioLine& line : lines) {
        double ours = 0;
        double ref = 0;
        if (!reporter.figure(line.ours, ours) || !reporter.figure(line.reference, ref) ||
            ref <= 0) {
            std::printf("| %s | - | - | - | %.2f | not run |\n", line.what.c_str(), line.goal);
            if (line.goal > 0) status = 1;
            continue;
        }
        const double ratio = ours / ref;
        if (line.goal <= 0) {
            std::printf("| %s | %.1f | %.1f | %.2f | - | - |\n", line.what.c_str(), ours / 1000.0,
                        ref / 1000.0, ratio);
            continue;
        }
        const bool met = ratio <= line.goal;
        if (!met) status = 1;
        std::printf("| %s | %.1f | %.1f | %.2f | <= %.2f | %s |\n", line.what.c_str(),
                    ours / 1000.0, ref / 1000.0, ratio, line.goal, met ? "yes" : "NO");
    }
    std::fflush(stdout);
    return status;
}
