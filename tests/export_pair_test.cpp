// tests/export_pair_test.cpp -- a sheet and its description are put in place as one step: a stop
// signal between the two renames waits until both are in place (strace delivers it there), and
// after a kill that no program can catch, import tells the halves of two exports apart by their
// stamp and refuses them in one line, and the next export into the folder removes the hidden
// files the killed one left.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/sprite_tool_test_support.h"

namespace {

namespace fs = std::filesystem;
using tool_test::Bytes;
using tool_test::read_bytes;
using tool_test::run_tool;
using tool_test::TempDir;

Bytes sprite_of(uint8_t a, uint8_t b) {
    return tool_test::sprite_file({{{0, 0, 2, 1, 0, 0, 1, 0}, {a, b}}});
}

size_t temporaries_in(const fs::path& folder) {
    size_t count = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().starts_with(".fernleaf-")) ++count;
    }
    return count;
}

class ExportPairTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(dir.path.empty());
        tool_test::write_bytes(dir.file("old.spr"), sprite_of(5, 6));
        tool_test::write_bytes(dir.file("new.spr"), sprite_of(7, 8));
        tool_test::write_bytes(dir.file("c.pal"), Bytes(768, 20));
    }
    // The old pair in place, then the new export run under strace with `signal` delivered at
    // the `when`-th rename (1: the sheet's, 2: the description's).
    tool_test::RunResult export_signalled(const std::string& signal, int when) {
        EXPECT_EQ(run_tool(dir, "export old.spr --palette c.pal --out s.png --json s.json").status,
                  0);
        return headless_test::run_in(
            dir, "strace -f -o /dev/null -e trace=renameat -e inject=renameat:signal=" + signal +
                     ":when=" + std::to_string(when) + " '" + FERNLEAF_SPRITE_TOOL +
                     "' export new.spr --palette c.pal --out s.png --json s.json");
    }
    // What import makes of the pair now in place.
    tool_test::RunResult import_pair() {
        return run_tool(dir, "import s.png --json s.json --out back.spr");
    }
    TempDir dir;
};

TEST_F(ExportPairTest, AStopSignalBetweenTheRenamesLeavesTheNewPairWhole) {
    for (const char* signal : {"INT", "TERM", "HUP"}) {
        for (int when : {1, 2}) {
            const std::string what = std::string(signal) + " at rename " + std::to_string(when);
            export_signalled(signal, when);
            EXPECT_EQ(temporaries_in(dir.path), 0u) << what;
            ASSERT_EQ(import_pair().status, 0) << what;
            EXPECT_EQ(read_bytes(dir.file("back.spr")), sprite_of(7, 8)) << what;
        }
    }
}

TEST_F(ExportPairTest, ImportRefusesTheHalvesOfTwoExportsInOneLine) {
    // Killed before the description's rename: a new sheet beside the old description.
    export_signalled("KILL", 2);
    const tool_test::RunResult run = import_pair();
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.starts_with(
        "fernleaf-sprite: s.png and s.json are from different exports (stamps "))
        << run.err;
    EXPECT_TRUE(run.err.ends_with("); export them again together\n")) << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1);
    EXPECT_FALSE(fs::exists(dir.path / "back.spr"));
    // Killed before the sheet's: the old pair, whole.
    export_signalled("KILL", 1);
    ASSERT_EQ(import_pair().status, 0);
    EXPECT_EQ(read_bytes(dir.file("back.spr")), sprite_of(5, 6));
}

TEST_F(ExportPairTest, TheTemporariesOfAKilledExportGoAtTheNextOne) {
    for (int when : {1, 2}) {
        export_signalled("KILL", when);
        ASSERT_GT(temporaries_in(dir.path), 0u) << "killed at rename " << when;
        EXPECT_EQ(run_tool(dir, "export new.spr --palette c.pal --out t.png").status, 0);
        EXPECT_EQ(temporaries_in(dir.path), 0u) << "killed at rename " << when;
        EXPECT_TRUE(fs::exists(dir.path / "t.png"));
    }
}

}  // namespace
