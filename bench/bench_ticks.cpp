// bench/bench_ticks.cpp -- one tick of each editor mode through the mode loop (ended before its
// frame wait) and the transparent blit, against plain copies of 64000 bytes: the floor of what a
// tick must move.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

#include "app/mode_loop.h"
#include "bench/bench_report.h"
#include "bench/bench_scene.h"
#include "editor/capture_mode.h"
#include "editor/edit_mode.h"
#include "gfx/canvas.h"
#include "hw/clock.h"
#include "hw/keyboard.h"
#include "hw/video.h"
#include "platform/headless/headless.h"
#include "sprite/frame_table.h"

namespace {

// The program as start-up leaves it, on the null machine with a clock that never runs out.
void start_editor() {
    headless::Script script;
    headless::RunOptions options;
    options.grace_us = UINT64_MAX / 2;
    options.echo_stdout = false;
    headless::begin_run(script, options);
    bench::set_up_scene();
}

void BM_floor_two_copies(benchmark::State& state) {
    auto a = std::make_unique<hw::Canvas>();
    auto b = std::make_unique<hw::Canvas>();
    auto c = std::make_unique<hw::Canvas>();
    a->fill(3);
    for (auto _ : state) {
        std::memcpy(b->data(), a->data(), 64000);
        std::memcpy(c->data(), b->data(), 64000);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_floor_two_copies);

void BM_capture_tick(benchmark::State& state) {
    start_editor();
    for (auto _ : state)
        benchmark::DoNotOptimize(app::run_mode(app::kCaptureMode, bench::kOneTick));
}
BENCHMARK(BM_capture_tick);

void BM_edit_tick(benchmark::State& state) {
    start_editor();
    for (auto _ : state) benchmark::DoNotOptimize(app::run_mode(app::kEditMode, bench::kOneTick));
}
BENCHMARK(BM_edit_tick);

// 320 x 200 with a quarter of its bytes 0, scattered as in a real frame's edges and holes.
std::vector<uint8_t> quarter_transparent_image() {
    std::vector<uint8_t> image(64000);
    uint32_t noise = 99;
    for (auto& v : image) {
        noise = noise * 1664525u + 1013904223u;
        v = ((noise >> 24) & 3) == 0 ? 0 : static_cast<uint8_t>(1 + ((noise >> 8) & 0x7F));
    }
    return image;
}

void BM_blit_ours(benchmark::State& state) {
    const auto image = quarter_transparent_image();
    auto canvas = std::make_unique<hw::Canvas>();
    canvas->fill(9);
    for (auto _ : state) {
        gfx::blit_transparent(0, 0, 320, 200, *canvas, image.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_blit_ours);

void BM_blit_floor_memcpy(benchmark::State& state) {
    const auto image = quarter_transparent_image();
    auto canvas = std::make_unique<hw::Canvas>();
    for (auto _ : state) {
        std::memcpy(canvas->data(), image.data(), 64000);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_blit_floor_memcpy);

}  // namespace

int main(int argc, char** argv) {
    return run_and_report(
        argc, argv,
        {{"capture-mode tick vs two 64000-byte copies", "BM_capture_tick", "BM_floor_two_copies",
          3.0},
         {"edit-mode tick vs two 64000-byte copies", "BM_edit_tick", "BM_floor_two_copies", 3.0},
         {"blit_transparent 320x200 (1/4 zero) vs memcpy", "BM_blit_ours", "BM_blit_floor_memcpy",
          4.0}});
}
