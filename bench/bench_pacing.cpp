// bench/bench_pacing.cpp -- the frame clock against the real clock: the interval between
// consecutive returns of wait_frame(12) through the window backend's idle hook, over 256 frames.
// Each frame does a little work first, as a mode's tick does.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "hw/clock.h"
#include "hw/platform.h"
#include "hw/video.h"

int main(int argc, char** argv) {
    if (hw::platform_open(argc, argv) != 0) return 1;
    hw::start_clock(8);
    hw::wait_frame(12);  // the first wait returns at once
    std::vector<double> returns;
    static hw::Canvas scratch;
    for (int frame = 0; frame <= 256; ++frame) {
        std::memcpy(scratch.data(), hw::screen.data(), scratch.size());
        hw::copy_to_screen(scratch);
        hw::wait_frame(12);
        returns.push_back(static_cast<double>(hw::platform_now_us()) / 1000.0);
    }
    hw::stop_clock();
    hw::platform_close();
    std::vector<double> deviation;
    double sum = 0;
    for (size_t i = 1; i < returns.size(); ++i) {
        const double interval = returns[i] - returns[i - 1];
        sum += interval;
        deviation.push_back(std::fabs(interval - 46.875));
    }
    const double mean = sum / static_cast<double>(deviation.size());
    std::sort(deviation.begin(), deviation.end());
    const double p99 = deviation[static_cast<size_t>(std::ceil(0.99 * static_cast<double>(deviation.size()))) - 1];
    const bool met = std::fabs(mean - 46.875) <= 0.1 && p99 < 2.0;
    std::printf("| frame pacing, 256 frames, real clock | mean %.3f ms | p99 deviation %.3f ms | goal mean 46.875 +- 0.1, p99 < 2 | %s |\n",
                mean, p99, met ? "yes" : "NO");
    return met ? 0 : 1;
}
