// tests/description_bounds_test.cpp -- `import` reads a sheet's description within bounds set by
// what it reads, not by the file: members it does not read take no memory, a description over
// 64 MiB is refused before it is parsed, and one that would keep too many values is refused.
// The peak memory is the tool's own, from the system (not measured under AddressSanitizer, whose
// own memory would be in it; the plain build measures it).
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "tests/sanitizer.h"
#include "tests/sprite_tool_test_support.h"

namespace {

using tool_test::TempDir;

struct ToolRun {
    int status = -1;
    int64_t peak_bytes = -1;
    std::string err;
};

// The tool run in `dir` with `args`, standard error kept, and its peak resident memory.
ToolRun run_measured(const TempDir& dir, const std::vector<std::string>& args) {
    const std::string err = dir.file("stderr.txt");
    const pid_t child = fork();
    if (child == 0) {
        if (chdir(dir.path.c_str()) != 0 || freopen(err.c_str(), "w", stderr) == nullptr) _exit(99);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(FERNLEAF_SPRITE_TOOL));
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(FERNLEAF_SPRITE_TOOL, argv.data());
        _exit(98);
    }
    ToolRun run;
    int status = 0;
    rusage usage{};
    if (child > 0 && wait4(child, &status, 0, &usage) == child && WIFEXITED(status)) {
        run.status = WEXITSTATUS(status);
        run.peak_bytes = int64_t{usage.ru_maxrss} * 1024;
    }
    run.err = headless_test::read_text_file(err);
    return run;
}

class DescriptionBoundsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(dir.path.empty());
        tool_test::write_bytes(dir.file("v.spr"),
                               tool_test::sprite_file({{{0, 0, 2, 1, 0, 0, 1, 0}, {5, 6}}}));
        tool_test::write_bytes(dir.file("c.pal"), tool_test::Bytes(768, 20));
        ASSERT_EQ(tool_test::run_tool(dir, "export v.spr --palette c.pal --out s.png --json s.json")
                      .status,
                  0);
        description = headless_test::read_text_file(dir.file("s.json"));
        ASSERT_EQ(description.front(), '{');
    }
    // The description with `member` put first in the object at `at` (the first '{' after it).
    void write_with(const std::string& name, const std::string& member, size_t at = 0) {
        std::string text = description;
        text.insert(text.find('{', at) + 1, member + ",");
        headless_test::write_text_file(dir.file(name), text);
    }
    static std::string empty_arrays(size_t count) {
        std::string junk = "\"junk\":[";
        junk.reserve(junk.size() + count * 3);
        for (size_t i = 0; i < count; ++i) junk += i == 0 ? "[]" : ",[]";
        return junk + "]";
    }
    TempDir dir;
    std::string description;
};

TEST_F(DescriptionBoundsTest, MembersImportDoesNotReadTakeNoMemory) {
    // About 60 MB of empty arrays in a member of the description that import does not read.
    write_with("big.json", empty_arrays(20'000'000));
    const int64_t size = static_cast<int64_t>(20'000'000) * 3;
    const ToolRun run =
        run_measured(dir, {"import", "s.png", "--json", "big.json", "--out", "back.spr"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(tool_test::read_bytes(dir.file("back.spr")),
              tool_test::read_bytes(dir.file("v.spr")));
    if (test_build::kMemoryIsTheProgramsOwn) {
        EXPECT_LT(run.peak_bytes, 4 * size + (int64_t{64} << 20));
    }
}

TEST_F(DescriptionBoundsTest, TooLargeDescriptionsAreRefusedInOneLine) {
    // Over 64 MiB: refused before it is parsed.
    write_with("huge.json", empty_arrays(23'000'000));
    ToolRun run = run_measured(dir, {"import", "s.png", "--json", "huge.json", "--out", "a.spr"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "fernleaf-sprite: huge.json is too large\n");
    if (test_build::kMemoryIsTheProgramsOwn) {
        EXPECT_LT(run.peak_bytes, int64_t{64 + 64} << 20);
    }
    // Members of a frame are all kept, but not without end.
    write_with("many.json", empty_arrays(600'000), description.find("\"frames\""));
    run = run_measured(dir, {"import", "s.png", "--json", "many.json", "--out", "a.spr"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("many.json: line "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("more than 500000 values"), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(dir.path / "a.spr"));
}

}  // namespace
