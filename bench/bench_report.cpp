// bench/bench_report.cpp -- a console reporter that also keeps each benchmark's time, so that
// the ratios can be printed after the run.
#include "bench/bench_report.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

namespace {

class KeepingReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> ns_per_iteration;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            ns_per_iteration[run.benchmark_name()] =
                run.GetAdjustedRealTime() * benchmark::GetTimeUnitMultiplier(benchmark::kNanosecond) /
                benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int run_and_report(int argc, char** argv, const std::vector<RatioLine>& lines) {
    benchmark::Initialize(&argc, argv);
    KeepingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    int status = 0;
    std::printf("\n| what | ours (us) | reference (us) | ratio | goal | met |\n|---|---|---|---|---|---|\n");
    for (const RatioLine& line : lines) {
        const auto ours = reporter.ns_per_iteration.find(line.ours);
        const auto ref = reporter.ns_per_iteration.find(line.reference);
        if (ours == reporter.ns_per_iteration.end() || ref == reporter.ns_per_iteration.end()) {
            std::printf("| %s | - | - | - | %.2f | not run |\n", line.what.c_str(), line.goal);
            continue;
        }
        const double ratio = ours->second / ref->second;
        const bool met = ratio <= line.goal;
        if (!met) status = 1;
        std::printf("| %s | %.1f | %.1f | %.2f | %.2f | %s |\n", line.what.c_str(),
                    ours->second / 1000.0, ref->second / 1000.0, ratio, line.goal,
                    met ? "yes" : "NO");
    }
    std::fflush(stdout);
    return status;
}
