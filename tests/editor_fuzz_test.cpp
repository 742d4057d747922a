// tests/editor_fuzz_test.cpp -- a short, fixed-seed stretch of the whole-editor fuzzer: random key
// streams through both modes, every command and prompt, with the frame table and the editor's
// settings checked after every tick. A failure names its seed; `editor_fuzz --seed N` in the fuzz
// build replays it, and the script is kept in the scratch folder for the headless runner.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

#include "fuzz/editor_fuzz_driver.h"
#include "tests/headless_test_support.h"

namespace {

constexpr uint32_t kFirstSeed = 20240601;
constexpr int kSessions = 10;
constexpr uint64_t kSessionMs = 4 * 60'000;

TEST(EditorFuzzTest, RandomKeyStreamsKeepEveryInvariantAfterEveryTick) {
    headless_test::TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    std::map<std::string, int> seen;
    uint64_t ticks = 0, edit_ticks = 0, key_events = 0, virtual_us = 0;
    int ended_by_alt_x = 0;
    for (int i = 0; i < kSessions; ++i) {
        const uint32_t seed = kFirstSeed + static_cast<uint32_t>(i);
        // Given a random key stream of some virtual minutes,
        const std::string script = fuzz::random_key_script(seed, kSessionMs);
        // when the editor runs on it tick by tick,
        const fuzz::EditorFuzzResult r =
            fuzz::run_editor_script(script, (dir.path / "scratch").string());
        // then every check held after every tick, and the run ended normally.
        ASSERT_EQ(r.failure, "") << "seed " << seed << " (replay: editor_fuzz --seed " << seed
                                 << " --session-minutes 4)";
        EXPECT_TRUE(r.exit_status == 0 || r.exit_status == 3) << "seed " << seed;
        ticks += r.ticks;
        edit_ticks += r.edit_ticks;
        key_events += r.key_events;
        virtual_us += r.virtual_us;
        if (r.exit_status == 0) ++ended_by_alt_x;
        for (const auto& [message, count] : r.messages) seen[message] += count;
    }
    std::printf(
        "editor fuzz: %d sessions from seed %u, %.1f virtual minutes, %llu key events, %llu ticks "
        "(%llu in edit mode)\n",
        kSessions, kFirstSeed, static_cast<double>(virtual_us) / 60e6,
        static_cast<unsigned long long>(key_events), static_cast<unsigned long long>(ticks),
        static_cast<unsigned long long>(edit_ticks));
    RecordProperty("virtual_minutes", std::to_string(virtual_us / 60'000'000));
    RecordProperty("key_events", std::to_string(key_events));

    // The streams reached both modes and every prompt, success and failure of every file command.
    EXPECT_GT(edit_ticks, 0u);
    EXPECT_GT(ticks - edit_ticks, 0u);
    for (size_t i = 0; i < fuzz::kEditorMessageCount; ++i) {
        EXPECT_GT(seen[fuzz::kEditorMessages[i]], 0)
            << "no run showed \"" << fuzz::kEditorMessages[i] << "\"";
    }
}

}  // namespace
