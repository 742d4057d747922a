// bench/bench_bombs.cpp -- how long the refusal of a small file claiming a huge picture takes
// (goal: under 50 ms each; the refusal itself and its memory are checked by the tests).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "editor/picture_load.h"
#include "hw/pixels.h"
#include "tests/picture_bombs.h"

namespace {

void BM_refuse_bomb(benchmark::State& state) {
    const picture_bombs::Bomb bomb = picture_bombs::all()[static_cast<size_t>(state.range(0))];
    state.SetLabel(bomb.what);
    hw::Picture picture;
    hw::Palette palette{};
    for (auto _ : state) {
        if (editor::read_picture(bomb.bytes, picture, palette) != editor::PictureLoad::kRefused) {
            state.SkipWithError("not refused");
            break;
        }
    }
}
BENCHMARK(BM_refuse_bomb)
    ->DenseRange(0, static_cast<int>(picture_bombs::all().size()) - 1)
    ->Unit(benchmark::kMicrosecond);

// The console's table, and whether every refusal met its goal.
class GoalReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.iterations > 0 && run.GetAdjustedRealTime() >= kGoalMicroseconds) met = false;
            if (run.error_occurred) met = false;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    static constexpr double kGoalMicroseconds = 50'000;
    bool met = true;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    GoalReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("refusal of every picture bomb under 50 ms: %s\n", reporter.met ? "met" : "MISSED");
    return reporter.met ? 0 : 1;
}
