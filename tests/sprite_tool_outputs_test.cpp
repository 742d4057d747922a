// tests/sprite_tool_outputs_test.cpp -- what fernleaf-sprite reads and writes when names are odd:
// outputs that go together are replaced together or not at all, an output that is an input is
// refused, a named pipe or device is never waited on or read without end, and a failed write to
// standard output is a failure. Every case runs as the superuser too.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <string>

#include "tests/sprite_tool_test_support.h"

namespace {

namespace fs = std::filesystem;
using tool_test::Bytes;
using tool_test::read_bytes;
using tool_test::run_tool;
using tool_test::RunResult;
using tool_test::TempDir;
using tool_test::write_bytes;

Bytes two_frame_file() {
    return tool_test::sprite_file(
        {{{0, 0, 2, 1, 0, 0, 1, 0}, {5, 6}}, {{1, 1, 1, 2, 0, 0, 0, 1}, {7, 8}}});
}

Bytes text_bytes(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

std::set<std::string> names_in(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        names.insert(entry.path().lexically_relative(folder).string());
    }
    names.erase("stdout.txt");
    names.erase("stderr.txt");
    return names;
}

class ToolOutputsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(dir.path.empty());
        write_bytes(dir.file("v.spr"), two_frame_file());
        write_bytes(dir.file("c.pal"), Bytes(768, 20));
    }
    TempDir dir;
};

// Given an older sheet and description, when the new description cannot be written, then
// neither file is replaced (a new sheet beside an old description would import without
// complaint into new pixels with old records).
TEST_F(ToolOutputsTest, ExportReplacesTheSheetAndItsJsonTogetherOrNeither) {
    write_bytes(dir.file("sheet.png"), text_bytes("old sheet"));
    ASSERT_EQ(mkfifo(dir.file("pipe.json").c_str(), 0600), 0);
    fs::create_directory(dir.path / "folder.json");
    for (const char* json : {"pipe.json", "/proc/self/s.json", "missing/s.json", "folder.json"}) {
        SCOPED_TRACE(json);
        const std::set<std::string> before = names_in(dir.path);
        const RunResult run = run_tool(
            dir, std::string("export v.spr --palette c.pal --out sheet.png --json ") + json);
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_NE(run.err.find("cannot write"), std::string::npos) << run.err;
        EXPECT_EQ(read_bytes(dir.file("sheet.png")), text_bytes("old sheet"));
        EXPECT_EQ(names_in(dir.path), before);
    }
    // Written together when both can be.
    const RunResult run =
        run_tool(dir, "export v.spr --palette c.pal --out sheet.png --json s.json");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(read_bytes(dir.file("sheet.png")), text_bytes("old sheet"));
    EXPECT_TRUE(fs::is_regular_file(dir.file("s.json")));
}

TEST_F(ToolOutputsTest, FramesDirWritesEveryFrameOrNone) {
    fs::create_directory(dir.path / "out");
    write_bytes(dir.file("out/frame-001.png"), text_bytes("old 1"));
    // The second frame's name is a pipe nobody reads: it cannot be written.
    ASSERT_EQ(mkfifo(dir.file("out/frame-002.png").c_str(), 0600), 0);
    const RunResult failed = run_tool(dir, "export v.spr --palette c.pal --frames-dir out");
    EXPECT_EQ(failed.status, 1) << failed.err;
    EXPECT_EQ(read_bytes(dir.file("out/frame-001.png")), text_bytes("old 1"));
    EXPECT_EQ(names_in(dir.path / "out"),
              (std::set<std::string>{"frame-001.png", "frame-002.png"}));
    // With the description in a folder that does not exist, no frame is written either.
    fs::remove(dir.file("out/frame-002.png"));
    const RunResult no_json =
        run_tool(dir, "export v.spr --palette c.pal --frames-dir out --json missing/f.json");
    EXPECT_EQ(no_json.status, 1) << no_json.err;
    EXPECT_EQ(names_in(dir.path / "out"), std::set<std::string>{"frame-001.png"});
    EXPECT_EQ(read_bytes(dir.file("out/frame-001.png")), text_bytes("old 1"));
}

// An output that is one of the inputs, by its own name or another, is refused before anything
// is written.
TEST_F(ToolOutputsTest, AnOutputThatIsAnInputIsRefused) {
    write_bytes(dir.file("sheet.png"), text_bytes("not read"));
    fs::create_hard_link(dir.file("v.spr"), dir.file("same.spr"));
    fs::create_symlink("c.pal", dir.file("link.pal"));
    for (const char* command : {
             "export v.spr --palette c.pal --out v.spr",
             "export v.spr --palette c.pal --out same.spr",
             "export v.spr --palette c.pal --out sheet.png --json ./v.spr",
             "export v.spr --palette c.pal --out link.pal",
             "export v.spr --palette c.pal --frames-dir . --json c.pal",
         }) {
        SCOPED_TRACE(command);
        const std::set<std::string> before = names_in(dir.path);
        const RunResult run = run_tool(dir, command);
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_NE(run.err.find("is one of the input files"), std::string::npos) << run.err;
        EXPECT_EQ(read_bytes(dir.file("v.spr")), two_frame_file());
        EXPECT_EQ(read_bytes(dir.file("c.pal")), Bytes(768, 20));
        EXPECT_EQ(read_bytes(dir.file("sheet.png")), text_bytes("not read"));
        EXPECT_EQ(names_in(dir.path), before);
    }
}

// Names that are no plain file are refused at once with one line (a pipe would hang the tool,
// a device would be read without end), and so is a file larger than any sprite file.
TEST_F(ToolOutputsTest, InputsThatAreNoPlainFileOrTooLargeAreRefusedAtOnce) {
    ASSERT_EQ(mkfifo(dir.file("pipe.spr").c_str(), 0600), 0);
    // The largest sprite file there is: 99 frames of 65535 pixels; one byte more is too large.
    std::vector<tool_test::FixtureFrame> frames(99,
                                                {{0, 0, 255, 257, 0, 0, 0, 0}, Bytes(65535, 3)});
    Bytes largest = tool_test::sprite_file(frames);
    write_bytes(dir.file("largest.spr"), largest);
    largest.push_back(0);
    write_bytes(dir.file("larger.spr"), largest);
    struct Case {
        const char* command;
        const char* message;
    };
    for (const Case& c : {Case{"timeout 20 $TOOL info pipe.spr", "pipe.spr is a named pipe"},
                          Case{"timeout 20 $TOOL info /dev/zero", "/dev/zero is a device"},
                          Case{"timeout 20 $TOOL export v.spr --palette /dev/zero --out s.png",
                               "/dev/zero is a device"},
                          Case{"timeout 20 $TOOL info larger.spr", "larger.spr is too large"}}) {
        SCOPED_TRACE(c.command);
        std::string command = c.command;
        command.replace(command.find("$TOOL"), 5, "'" FERNLEAF_SPRITE_TOOL "'");
        const std::string line =
            "cd '" + dir.path.string() + "' && " + command + " >out.txt 2>err.txt";
        const int status = std::system(line.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1);
        const std::string err = headless_test::read_text_file(dir.file("err.txt"));
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
    }
    const RunResult run = run_tool(dir, "info largest.spr");
    EXPECT_EQ(run.status, 0) << run.err;
}

TEST_F(ToolOutputsTest, StandardOutputThatCannotBeWrittenIsAFailure) {
    for (const char* args : {"--help", "--version", "export --help", "info v.spr"}) {
        SCOPED_TRACE(args);
        const std::string command = "cd '" + dir.path.string() +
                                    "' && '" FERNLEAF_SPRITE_TOOL "' " + std::string(args) +
                                    " >/dev/full 2>err.txt";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1);
        EXPECT_NE(headless_test::read_text_file(dir.file("err.txt")).find("standard output"),
                  std::string::npos);
    }
}

}  // namespace
