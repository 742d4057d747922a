// tests/left_temporaries_test.cpp -- the hidden temporary files of a save killed where no
// program can catch it (SIGKILL) are removed by the next save into their folder, and only
// they: a running save's own (held locked by its writer, here a child process stopped in the
// middle of its save), another user's files, links and other names stay. Other users are
// played by changing owners with lchown, which CI (the superuser) can do.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "files/file_io.h"
#include "tests/headless_test_support.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

constexpr uid_t kOther = 4321;  // a user of no account: only the owner number matters

std::set<std::string> temporaries_in(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(".fernleaf-")) names.insert(name);
    }
    return names;
}

std::string read(const fs::path& path) {
    return headless_test::read_text_file(path.string());
}

// The child's end of the pipe on which it says that it stopped, and at which of its temporary
// files it does.
int ready_pipe = -1;
int stop_at = 0;

void stop_there(int) {
    if (--stop_at > 0) return;
    const char ready = 'r';
    if (::write(ready_pipe, &ready, 1) != 1) ::_exit(2);
    for (;;) ::pause();
}

// A child process that saves `names` (each with "new") in `folder` as one save, stopped for
// good at the `at`-th temporary file it makes, with every file it made so far as its save
// left them. Its process number, once it is there; -1 when it never got there.
pid_t start_stopped_save(const fs::path& folder, const std::vector<std::string>& names, int at) {
    int ends[2];
    if (::pipe(ends) != 0) return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ends[0]);
        ready_pipe = ends[1];
        stop_at = at;
        files::temporary_created_hook = stop_there;
        static const uint8_t kNew[] = {'n', 'e', 'w'};
        std::vector<files::FileToWrite> outputs;
        for (const std::string& name : names) outputs.push_back({(folder / name).string(), kNew});
        files::replace_files(outputs);
        ::_exit(1);  // the save ended without stopping
    }
    ::close(ends[1]);
    char ready = 0;
    const bool there = child > 0 && ::read(ends[0], &ready, 1) == 1;
    ::close(ends[0]);
    if (child > 0 && !there) ::waitpid(child, nullptr, 0);
    return there ? child : -1;
}

bool save_text(const fs::path& path, const std::string& text) {
    return files::replace_file(
        path.c_str(), std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

TEST(LeftTemporaries, ARunningSavesFilesStayAndAKilledOnesGoAtTheNextSave) {
    struct Case {
        const char* what;
        std::vector<std::string> names;  // files of the stopped save, made "old" beforehand
        int stop_at;                     // its temporary file at which it stops
    };
    const Case cases[] = {
        {"one file, staged", {"a.txt"}, 1},
        // Both staged, the first in place with its old file kept under a second name, the
        // second's turn: the files of a pair between its renames.
        {"a pair between its renames", {"a.txt", "b.txt"}, 4},
    };
    for (const Case& c : cases) {
        headless_test::TempDir dir;
        ASSERT_FALSE(dir.path.empty());
        for (const std::string& name : c.names) ASSERT_TRUE(save_text(dir.path / name, "old"));
        const pid_t writer = start_stopped_save(dir.path, c.names, c.stop_at);
        ASSERT_GT(writer, 0) << c.what;
        const std::set<std::string> left = temporaries_in(dir.path);
        ASSERT_FALSE(left.empty()) << c.what;
        // Another save into the folder while the writer runs: the writer's files stay.
        EXPECT_TRUE(save_text(dir.path / "other.txt", "mine")) << c.what;
        EXPECT_EQ(temporaries_in(dir.path), left) << c.what;
        ASSERT_EQ(::kill(writer, SIGKILL), 0);
        ASSERT_EQ(::waitpid(writer, nullptr, 0), writer);
        // Killed: the next save into the folder removes them, and saves.
        EXPECT_TRUE(save_text(dir.path / "next.txt", "next")) << c.what;
        EXPECT_TRUE(temporaries_in(dir.path).empty()) << c.what;
        EXPECT_EQ(read(dir.path / "next.txt"), "next") << c.what;
        EXPECT_EQ(read(dir.path / "other.txt"), "mine") << c.what;
        EXPECT_EQ(read(dir.path / c.names.back()), "old") << c.what;
    }
}

// Only the user's own regular files named exactly as the temporaries are go, and only when no
// one holds their lock.
TEST(LeftTemporaries, OnlyTheUsersOwnUnlockedTemporariesGo) {
    ASSERT_EQ(::geteuid(), 0u) << "other users' files are made with lchown, as the superuser";
    headless_test::TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    const fs::path target = dir.path / "target.txt";
    headless_test::write_text_file(target.string(), "the link's target");
    struct Case {
        const char* name;
        enum { kOwn, kOthers, kLink, kFolder } kind;
        bool goes;
    };
    const Case cases[] = {
        {".fernleaf-0123abcd.tmp", Case::kOwn, true},
        {".fernleaf-00000001.tmp", Case::kOthers, false},
        {".fernleaf-00000002.tmp", Case::kLink, false},
        {".fernleaf-00000003.tmp", Case::kFolder, false},
        {".fernleaf-0123ABCD.tmp", Case::kOwn, false},  // not a name the program makes
        {".fernleaf-0123abc.tmp", Case::kOwn, false},
        {".fernleaf-0123abcde.tmp", Case::kOwn, false},
        {".fernleaf-0123abcd.tmp~", Case::kOwn, false},
        {"x.fernleaf-0123abcd.tmp", Case::kOwn, false},
    };
    for (const Case& c : cases) {
        const fs::path path = dir.path / c.name;
        switch (c.kind) {
            case Case::kFolder:
                fs::create_directory(path);
                break;
            case Case::kLink:
                fs::create_symlink(target, path);
                break;
            default:
                headless_test::write_text_file(path.string(), "left");
                if (c.kind == Case::kOthers) {
                    ASSERT_EQ(::lchown(path.c_str(), kOther, kOther), 0);
                }
        }
    }
    ASSERT_TRUE(save_text(dir.path / "saved.txt", "saved"));
    for (const Case& c : cases) {
        EXPECT_EQ(fs::exists(fs::symlink_status(dir.path / c.name)), !c.goes) << c.name;
    }
    EXPECT_TRUE(fs::is_symlink(dir.path / ".fernleaf-00000002.tmp"));
    EXPECT_EQ(read(target), "the link's target");
    struct stat others {};
    ASSERT_EQ(::lstat((dir.path / ".fernleaf-00000001.tmp").c_str(), &others), 0);
    EXPECT_EQ(others.st_uid, kOther);
    EXPECT_EQ(read(dir.path / ".fernleaf-00000001.tmp"), "left");
    EXPECT_EQ(read(dir.path / "saved.txt"), "saved");
}

}  // namespace
