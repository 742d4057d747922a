// bench/bench_window_ticks.cpp -- a frame of each editor mode in the real window (under a virtual
// X server): the tick, then the frame wait through the window backend's idle hook, where the
// window is redrawn. Only the processor time the program spends counts, not the waiting. The
// reference is the floor of a tick (two copies of 64000 bytes) plus a minimal SDL software
// window's redraw of a changed 320 x 200 picture in a window of the same size.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <time.h>

#include <array>
#include <cstdlib>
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
#include "hw/platform.h"
#include "hw/video.h"
#include "sprite/frame_table.h"

namespace {

// Frames a repetition: each takes a frame's time (46.9 ms) of the real clock.
constexpr int kFrames = 20;

double thread_seconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// The program as start-up leaves it, in the window, with the same picture and frame as the
// null machine's tick benchmarks.
void start_editor() {
    static bool started = false;
    if (!started) {
        if (hw::platform_open() != 0) std::exit(1);
        started = true;
    }
    bench::set_up_scene();
}

void frames_of(benchmark::State& state, uint8_t mode) {
    start_editor();
    hw::wait_frame(hw::ticks_per_frame);
    for (auto _ : state) {
        const double start = thread_seconds();
        benchmark::DoNotOptimize(app::run_mode(mode, bench::kOneTick));
        hw::wait_frame(hw::ticks_per_frame);
        state.SetIterationTime(thread_seconds() - start);
    }
}

void BM_capture_frame_window(benchmark::State& state) {
    frames_of(state, app::kCaptureMode);
}
BENCHMARK(BM_capture_frame_window)->UseManualTime()->Iterations(kFrames);

void BM_edit_frame_window(benchmark::State& state) {
    frames_of(state, app::kEditMode);
}
BENCHMARK(BM_edit_frame_window)->UseManualTime()->Iterations(kFrames);

// Two copies of 64000 bytes, then the picture through a palette into a streaming texture that
// SDL's software renderer scales into a 960 x 720 window and presents.
struct MinimalWindow {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    MinimalWindow() {
        window = SDL_CreateWindow("Minimal window", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  960, 720, SDL_WINDOW_RESIZABLE);
        if (window != nullptr) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        if (renderer != nullptr) {
            texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888,
                                        SDL_TEXTUREACCESS_STREAMING, 320, 200);
        }
    }
};

void BM_floor_and_minimal_redraw(benchmark::State& state) {
    static MinimalWindow minimal;
    if (minimal.texture == nullptr) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    auto a = std::make_unique<hw::Canvas>();
    auto b = std::make_unique<hw::Canvas>();
    auto c = std::make_unique<hw::Canvas>();
    std::array<uint32_t, 256> colours{};
    for (size_t i = 0; i < colours.size(); ++i) colours[i] = static_cast<uint32_t>(i * 0x010101);
    uint8_t frame = 0;
    for (auto _ : state) {
        const double start = thread_seconds();
        a->fill(++frame);
        std::memcpy(b->data(), a->data(), 64000);
        std::memcpy(c->data(), b->data(), 64000);
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(minimal.texture, nullptr, &pixels, &pitch) == 0) {
            for (int y = 0; y < 200; ++y) {
                auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + y * pitch);
                for (int x = 0; x < 320; ++x)
                    row[x] = colours[(*c)[static_cast<size_t>(y * 320 + x)]];
            }
            SDL_UnlockTexture(minimal.texture);
        }
        SDL_RenderCopy(minimal.renderer, minimal.texture, nullptr, nullptr);
        SDL_RenderPresent(minimal.renderer);
        state.SetIterationTime(thread_seconds() - start);
    }
}
BENCHMARK(BM_floor_and_minimal_redraw)->UseManualTime()->Iterations(kFrames);

}  // namespace

int main(int argc, char** argv) {
    const int status = run_and_report(
        argc, argv,
        {{"capture-mode frame in the window vs two copies + a minimal window's redraw",
          "BM_capture_frame_window/iterations:20/manual_time",
          "BM_floor_and_minimal_redraw/iterations:20/manual_time", 3.0},
         {"edit-mode frame in the window vs two copies + a minimal window's redraw",
          "BM_edit_frame_window/iterations:20/manual_time",
          "BM_floor_and_minimal_redraw/iterations:20/manual_time", 3.0}});
    hw::platform_close();
    return status;
}
