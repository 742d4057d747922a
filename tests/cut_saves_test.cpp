// tests/cut_saves_test.cpp -- a save that writes into a file (one with a second name) and is
// killed partway (strace delivers SIGKILL at a write point) is offered at the next start of the
// editor, before anything else: Y finishes it with the new content under both names, N puts the
// old content back, ESC leaves both and asks again; a file changed since the cut is never
// written; a copy left by a kill before the record goes. The saves cut here are the sprite tool's,
// which the editor offers like its own.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/headless_test_support.h"
#include "tests/sprite_tool_test_support.h"

namespace {

namespace fs = std::filesystem;
using tool_test::Bytes;
using tool_test::read_bytes;

Bytes sprite_of(uint8_t a, uint8_t b, size_t tail = 0) {
    Bytes bytes = tool_test::sprite_file({{{0, 0, 2, 1, 0, 0, 1, 0}, {a, b}}});
    bytes.insert(bytes.end(), tail, 'x');
    return bytes;
}

// The record and both copies of a save cut short, in the state folder.
size_t records_in(const fs::path& state) {
    size_t count = 0;
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(state, error)) {
        if (entry.path().extension() == ".save") ++count;
    }
    return count;
}

class CutSavesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(dir.path.empty());
        const char* before = std::getenv("XDG_STATE_HOME");
        had_state = before != nullptr;
        if (had_state) old_state = before;
        setenv("XDG_STATE_HOME", dir.file("state").c_str(), 1);
        tool_test::write_bytes(dir.file("new.spr"), kNew);
        tool_test::write_bytes(dir.file("c.pal"), Bytes(768, 20));
        ASSERT_EQ(
            tool_test::run_tool(dir, "export new.spr --palette c.pal --out s.png --json s.json")
                .status,
            0);
    }
    void TearDown() override {
        if (had_state) {
            setenv("XDG_STATE_HOME", old_state.c_str(), 1);
        } else {
            unsetenv("XDG_STATE_HOME");
        }
    }
    // w.spr (old content, a second name w2.spr) is written into by import, which is killed at
    // the `when`-th call of `syscall`; `recorded` when that leaves the save's record.
    void cut(const std::string& syscall, int when, bool recorded = true) {
        tool_test::write_bytes(dir.file("w.spr"), kOld);
        fs::remove(dir.path / "w2.spr");
        fs::create_hard_link(dir.path / "w.spr", dir.path / "w2.spr");
        headless_test::run_in(
            dir, "strace -f -o /dev/null -e trace=" + syscall + " -e inject=" + syscall +
                     ":signal=KILL:when=" + std::to_string(when) + " '" + FERNLEAF_SPRITE_TOOL +
                     "' import s.png --json s.json --out w.spr");
        ASSERT_EQ(records_in(dir.path / "state"), recorded ? 1u : 0u) << syscall << " " << when;
    }
    // The editor started with `answer` typed at its first question; its trace.
    std::string start(const std::string& answer) {
        headless_test::write_text_file(
            dir.file("script.txt"),
            "wait 1000\ntap Space\nwait 1000\ntap " + answer + "\nwait 500\ntap Space\nwait 500\n");
        headless_test::run_in(
            dir, std::string("'") + FERNLEAF_HEADLESS_EXE + "' --trace trace.txt script.txt");
        return headless_test::read_text_file(dir.file("trace.txt"));
    }
    static bool says(const std::string& trace, const std::string& text) {
        return trace.find("\"" + text + "\"") != std::string::npos;
    }

    const Bytes kOld = sprite_of(5, 6, 40);  // longer than the new: its tail shows a torn file
    const Bytes kNew = sprite_of(7, 8);
    headless_test::TempDir dir;
    std::string old_state;
    bool had_state = false;
};

TEST_F(CutSavesTest, AKilledSaveIsFinishedOrUndoneAtTheNextStart) {
    struct Case {
        const char* kill_at;  // the system call, and which of them
        int when;
        const char* answer;
        const char* message;
        bool finished;
    };
    const Case cases[] = {
        // Before the first byte went into the file, and after the new bytes, before the cut.
        {"write", 3, "Y", "Save finished! : <w.spr>", true},
        {"ftruncate", 2, "Y", "Save finished! : <w.spr>", true},
        {"ftruncate", 2, "N", "Old file back! : <w.spr>", false},
    };
    for (const Case& c : cases) {
        const std::string what = std::string(c.kill_at) + " " + std::to_string(c.when);
        cut(c.kill_at, c.when);
        const std::string trace = start(c.answer);
        EXPECT_TRUE(says(trace, "Save cut short! : <w.spr>")) << what << "\n" << trace;
        EXPECT_TRUE(says(trace, "Finish it?(Y/N)")) << what;
        EXPECT_TRUE(says(trace, c.message)) << what;
        const Bytes expected = c.finished ? kNew : kOld;
        EXPECT_EQ(read_bytes(dir.file("w.spr")), expected) << what;
        EXPECT_EQ(read_bytes(dir.file("w2.spr")), expected) << what;
        struct stat info {};
        ASSERT_EQ(stat(dir.file("w.spr").c_str(), &info), 0);
        EXPECT_EQ(info.st_nlink, 2u) << what;
        EXPECT_EQ(records_in(dir.path / "state"), 0u) << what;
        EXPECT_TRUE(fs::is_empty(dir.path / "state" / "fernleaf-spriter" / "backups")) << what;
    }
}

TEST_F(CutSavesTest, EscapeLeavesBothAndAsksAgain) {
    cut("ftruncate", 2);
    const Bytes torn = read_bytes(dir.file("w.spr"));
    ASSERT_NE(torn, kOld);
    ASSERT_NE(torn, kNew);
    EXPECT_TRUE(says(start("Esc"), "Finish it?(Y/N)"));
    EXPECT_EQ(read_bytes(dir.file("w.spr")), torn);
    EXPECT_EQ(records_in(dir.path / "state"), 1u);
    EXPECT_TRUE(says(start("Y"), "Save finished! : <w.spr>"));
    EXPECT_EQ(read_bytes(dir.file("w.spr")), kNew);
}

TEST_F(CutSavesTest, AFileChangedSinceTheCutIsNeverWritten) {
    cut("ftruncate", 2);
    // The user wrote something else into the file since.
    const Bytes theirs = sprite_of(9, 9, 3);
    tool_test::write_bytes(dir.file("w.spr"), theirs);
    std::string trace = start("Y");
    EXPECT_TRUE(says(trace, "Save cut short! : <w.spr>")) << trace;
    EXPECT_TRUE(says(trace, "Forget it?(Y/N)")) << trace;
    EXPECT_NE(trace.find("File changed since! Copies kept in:"), std::string::npos) << trace;
    EXPECT_FALSE(says(trace, "Finish it?(Y/N)"));
    EXPECT_EQ(read_bytes(dir.file("w.spr")), theirs);
    // Forgotten: not asked again, and the copies stay where the user was told.
    EXPECT_EQ(records_in(dir.path / "state"), 0u);
    EXPECT_FALSE(fs::is_empty(dir.path / "state" / "fernleaf-spriter" / "backups"));
    trace = start("Y");
    EXPECT_EQ(trace.find("Save cut short!"), std::string::npos);
}

// Killed while it kept the old content (before its link to the backup's name): a hidden copy and
// no record. The next start asks nothing and removes the copy.
TEST_F(CutSavesTest, AKillBeforeTheRecordLeavesNothingAfterTheNextStart) {
    cut("linkat", 1, false);
    const fs::path backups = dir.path / "state" / "fernleaf-spriter" / "backups";
    ASSERT_FALSE(fs::is_empty(backups));
    EXPECT_EQ(start("Y").find("Save cut short!"), std::string::npos);
    EXPECT_TRUE(fs::is_empty(backups));
    EXPECT_EQ(read_bytes(dir.file("w.spr")), kOld);
}

}  // namespace
