// fuzz/editor_fuzz_main.cpp -- the seeded whole-editor fuzzer for long runs: sessions of random
// key streams, one std::mt19937 seed each (printed, so that any session replays with --seed).
//   editor_fuzz [--seed N] [--seconds S] [--session-minutes M] [--dir SCRATCH]
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>

#include "fuzz/editor_fuzz_driver.h"

// Turns the options into a start seed, a time budget and a session length, then runs sessions one
// after another in one scratch folder. Each session builds a key script from its seed, hands it to
// the driver and adds the result to the running totals. The first failure ends the run with status
// 1, a bad option gives 2, and a run without failures prints the totals and gives 0.
int main(int argc, char** argv) {
    uint32_t seed = std::random_device{}();
    double seconds = 60;
    double session_minutes = 5;
    bool seed_given = false, seconds_given = false;
    std::string dir = (std::filesystem::temp_directory_path() /
                       ("fernleaf_editor_fuzz_" + std::to_string(static_cast<long>(::getpid()))))
                          .string();
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--seed") == 0) {
            // Base 0 also takes 0x for hex and a leading 0 for octal, so 010 means 8; the seeds
            // printed below are plain decimal and read back unchanged.
            seed = static_cast<uint32_t>(std::strtoul(argv[i + 1], nullptr, 0));
            seed_given = true;
        } else if (std::strcmp(argv[i], "--seconds") == 0) {
            seconds = std::atof(argv[i + 1]);
            seconds_given = true;
        } else if (std::strcmp(argv[i], "--session-minutes") == 0) {
            session_minutes = std::atof(argv[i + 1]);
        } else if (std::strcmp(argv[i], "--dir") == 0) {
            dir = argv[i + 1];
        } else {
            std::fprintf(
                stderr,
                "usage: editor_fuzz [--seed N] [--seconds S] [--session-minutes M] [--dir D]\n");
            return 2;
        }
    }
    // With --seed 7 alone only seed 7 runs; adding --seconds 600 makes 7 just the start, followed
    // by 8, 9 and so on.
    const bool one_seed = seed_given && !seconds_given;  // replay of one session
    const auto start = std::chrono::steady_clock::now();
    const auto elapsed = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    uint64_t sessions = 0, ticks = 0, events = 0, virtual_us = 0;
    for (uint32_t s = seed;; ++s) {
        // The default 5 minutes become 300000 virtual ms. The length goes into the script along
        // with the seed, so a replay needs the same --session-minutes too.
        const std::string script =
            fuzz::random_key_script(s, static_cast<uint64_t>(session_minutes * 60'000));
        const fuzz::EditorFuzzResult r = fuzz::run_editor_script(script, dir);
        ++sessions;
        ticks += r.ticks;
        events += r.key_events;
        virtual_us += r.virtual_us;
        std::printf(
            "seed %u: %.1f virtual min, %llu key events, %llu ticks (%llu in edit mode), %s\n", s,
            static_cast<double>(r.virtual_us) / 60e6, static_cast<unsigned long long>(r.key_events),
            static_cast<unsigned long long>(r.ticks), static_cast<unsigned long long>(r.edit_ticks),
            r.exit_status == 0 ? "ended by Alt+X" : "script ran out");
        if (one_seed) {
            for (const auto& [message, count] : r.messages)
                std::printf("  %5d x %s\n", count, message.c_str());
        }
        // Flushed after each session, so that the seeds already run stay visible if a later
        // session brings down the process.
        std::fflush(stdout);
        if (!r.failure.empty()) {
            std::printf("FAILED with seed %u: %s\nscript kept in %s/failing_script.txt\n", s,
                        r.failure.c_str(), dir.c_str());
            return 1;
        }
        // The clock is read only between sessions, so at least one runs and the last may overrun
        // the budget.
        if (one_seed || elapsed() >= seconds) break;
    }
    std::printf(
        "editor fuzz: %llu sessions, %.1f virtual minutes, %llu key events, %llu ticks, %.0f s, no "
        "failure\n",
        static_cast<unsigned long long>(sessions), static_cast<double>(virtual_us) / 60e6,
        static_cast<unsigned long long>(events), static_cast<unsigned long long>(ticks), elapsed());
    // Reached only without a failure: the early return above leaves the folder in place, and with
    // it the failing script.
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    return 0;
}
