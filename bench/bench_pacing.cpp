// bench/bench_pacing.cpp -- the frame clock against the real clock: the interval between
// consecutive returns of wait_frame(12) through the window backend's idle hook, over 256 frames.
// Each frame does what a mode's tick does to the display: a changed picture, the wait for the
// retrace, the present. The present times are kept too, as extra information: they follow the
// 70 Hz retrace, so they jitter by up to one retrace period around the frame clock.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "hw/clock.h"
#include "hw/platform.h"
#include "hw/video.h"

namespace {

constexpr int kFrames = 256;
constexpr double kFrameMs = 46.875;  // 12 ticks of the 256 Hz clock

struct Pacing {
    double mean;
    double p99;  // 99th percentile of |interval - kFrameMs|
};

Pacing pacing_of(const std::vector<double>& times_ms) {
    std::vector<double> deviation;
    double sum = 0;
    for (size_t i = 1; i < times_ms.size(); ++i) {
        const double interval = times_ms[i] - times_ms[i - 1];
        sum += interval;
        deviation.push_back(std::fabs(interval - kFrameMs));
    }
    std::sort(deviation.begin(), deviation.end());
    const auto n = static_cast<double>(deviation.size());
    return {sum / n, deviation[static_cast<size_t>(std::ceil(0.99 * n)) - 1]};
}

double now_ms() {
    return static_cast<double>(hw::platform_now_us()) / 1000.0;
}

// The same number of frames as a program that does nothing but sleep to each deadline on the
// steady clock: how late this machine wakes a sleeper just now, which the frame clock follows.
std::vector<double> plain_sleeps() {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    std::vector<double> returns;
    for (int frame = 0; frame <= kFrames; ++frame) {
        const auto deadline = std::chrono::duration<double, std::milli>(kFrameMs * (frame + 1));
        std::this_thread::sleep_until(start +
                                      std::chrono::duration_cast<Clock::duration>(deadline));
        returns.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    return returns;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> files;
    if (hw::platform_read_command_line(argc, argv, files) != hw::kStartProgram) return 1;
    if (hw::platform_open() != 0) return 1;
    hw::set_video_mode(hw::kGraphicsMode);
    hw::start_clock(8);
    hw::wait_frame(12);  // the first wait returns at once
    std::vector<double> returns;
    std::vector<double> presents;
    static hw::Canvas picture;
    for (int frame = 0; frame <= kFrames; ++frame) {
        // A picture that differs every frame, so that the window redraws as it does in use.
        for (size_t row = 0; row < hw::kScreenHeight; ++row) {
            std::memset(picture.data() + row * hw::kScreenWidth,
                        static_cast<int>((row + static_cast<size_t>(frame)) & 0xFF),
                        hw::kScreenWidth);
        }
        hw::wait_retrace();
        hw::copy_to_screen(picture);
        presents.push_back(now_ms());
        hw::wait_frame(12);
        returns.push_back(now_ms());
    }
    hw::stop_clock();
    hw::platform_close();
    const Pacing clock = pacing_of(returns);
    const Pacing shown = pacing_of(presents);
    const Pacing floor = pacing_of(plain_sleeps());
    const bool met = std::fabs(clock.mean - kFrameMs) <= 0.1 && clock.p99 < 2.0;
    std::printf(
        "| frame pacing (wait_frame), %d frames, real clock | mean %.3f ms | p99 deviation %.3f ms "
        "| goal mean 46.875 +- 0.1, p99 < 2 | %s |\n",
        kFrames, clock.mean, clock.p99, met ? "yes" : "NO");
    std::printf(
        "| (info) present to present, same run | mean %.3f ms | p99 deviation %.3f ms "
        "| retrace-bound: up to 14.3 ms | - |\n",
        shown.mean, shown.p99);
    std::printf(
        "| (info) a plain program sleeping to the same deadlines, right after | mean %.3f ms "
        "| p99 deviation %.3f ms | the machine's own lateness in waking | - |\n",
        floor.mean, floor.p99);
    return met ? 0 : 1;
}
