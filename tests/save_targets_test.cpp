// tests/save_targets_test.cpp -- a save onto whatever the name points at: a device stays a
// device, a pipe that nobody reads fails at once, a link leads to its file, a file with other
// names or in a folder that takes no new files is written into (its old content kept until the
// new is on the disk), and owner, group and mode stay. Runs as the superuser too, as CI does.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "files/file_io.h"
#include "tests/headless_test_support.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using files::SaveStep;

const Bytes kNew = {'n', 'e', 'w', ' ', 'c', 'o', 'n', 't', 'e', 'n', 't'};
const std::string kOld = "the old content, longer than the new";

struct stat stat_of(const std::string& path) {
    struct stat info {};
    lstat(path.c_str(), &info);
    return info;
}

class SaveTargetsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(dir.path.empty());
        fs::create_directory(dir.path / "work");
        fs::create_directory(dir.path / "state");
        // Backups go to a folder of the test's own.
        const char* old = std::getenv("XDG_STATE_HOME");
        if (old != nullptr) old_state = old;
        had_state = old != nullptr;
        setenv("XDG_STATE_HOME", dir.file("state").c_str(), 1);
        old_mask = umask(022);
    }
    void TearDown() override {
        files::injected_save_failure.reset();
        files::injected_unwritable_folder = false;
        files::injected_read_only_file = false;
        files::temporary_created_hook = nullptr;
        if (had_state) {
            setenv("XDG_STATE_HOME", old_state.c_str(), 1);
        } else {
            unsetenv("XDG_STATE_HOME");
        }
        umask(old_mask);
        std::error_code ignored;
        fs::permissions(dir.path / "work", fs::perms::owner_all, ignored);
    }
    std::string work(const std::string& name) const { return dir.file("work/" + name); }
    std::string read(const std::string& path) const { return headless_test::read_text_file(path); }
    // What the work folder holds, sorted: no temporary file may be left in it.
    std::vector<std::string> work_listing() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir.path / "work")) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    std::vector<std::string> backups() const {
        std::vector<std::string> names;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(files::backup_folder(), error)) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }

    headless_test::TempDir dir;
    std::string old_state;
    bool had_state = false;
    mode_t old_mask = 0;
};

std::string text(const Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// Given a character device made in the scratch folder (the null device), when a save goes to
// it, then the bytes are written into the device and the name is still the device.
TEST_F(SaveTargetsTest, ADeviceIsWrittenIntoAndStaysADevice) {
    std::string device = work("null");
    if (mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
        // Without the right to make device nodes: a link to the system's own null device.
        fs::create_symlink("/dev/null", device);
    }
    ASSERT_TRUE(files::replace_file(device.c_str(), kNew));
    EXPECT_TRUE(fs::is_character_file(device));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    EXPECT_EQ(work_listing(), std::vector<std::string>{"null"});
}

TEST_F(SaveTargetsTest, APipeWithoutAReaderFailsAtOnceAndOneWithAReaderGetsTheBytes) {
    const std::string pipe = work("pipe");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // Nobody reads: a failure, never a wait (the test would hang here).
    EXPECT_FALSE(files::replace_file(pipe.c_str(), kNew));
    EXPECT_TRUE(fs::is_fifo(pipe));
    // Someone reads: the bytes come out of the pipe, and it stays a pipe.
    const int reader = open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    ASSERT_TRUE(files::replace_file(pipe.c_str(), kNew));
    char got[64] = {};
    EXPECT_EQ(::read(reader, got, sizeof got), static_cast<ssize_t>(kNew.size()));
    EXPECT_EQ(std::string(got), text(kNew));
    close(reader);
    EXPECT_TRUE(fs::is_fifo(pipe));
    EXPECT_EQ(work_listing(), std::vector<std::string>{"pipe"});
}

// Given links whose file does not exist yet, when a save goes through them, then the file they
// name is created and each link stays a link.
TEST_F(SaveTargetsTest, ADanglingLinkLeadsToTheFileItNamesWhichIsCreated) {
    fs::create_directory(dir.path / "work" / "sub");
    fs::create_symlink("made.spr", work("link.spr"));
    fs::create_symlink("../other.spr", work("sub/up.spr"));  // relative to the link's folder
    fs::create_symlink("sub/up.spr", work("chain.spr"));
    ASSERT_TRUE(files::replace_file(work("link.spr").c_str(), kNew));
    ASSERT_TRUE(files::replace_file(work("chain.spr").c_str(), kNew));
    for (const char* link : {"link.spr", "sub/up.spr", "chain.spr"}) {
        EXPECT_TRUE(fs::is_symlink(work(link))) << link;
    }
    EXPECT_EQ(read(work("made.spr")), text(kNew));
    EXPECT_EQ(read(work("other.spr")), text(kNew));
    // A new file gets the umask's mode.
    EXPECT_EQ(stat_of(work("made.spr")).st_mode & 07777, 0644u);
    EXPECT_EQ(work_listing(),
              (std::vector<std::string>{"chain.spr", "link.spr", "made.spr", "other.spr", "sub"}));
}

TEST_F(SaveTargetsTest, AFileWithTwoHardLinksIsUpdatedUnderBothNames) {
    headless_test::write_text_file(work("a.spr"), kOld);
    fs::create_hard_link(work("a.spr"), work("b.spr"));
    const ino_t inode = stat_of(work("a.spr")).st_ino;
    ASSERT_TRUE(files::replace_file(work("a.spr").c_str(), kNew));
    EXPECT_EQ(read(work("a.spr")), text(kNew));
    EXPECT_EQ(read(work("b.spr")), text(kNew));
    EXPECT_EQ(stat_of(work("b.spr")).st_ino, inode);
    EXPECT_EQ(stat_of(work("a.spr")).st_nlink, 2u);
    EXPECT_TRUE(backups().empty());
    EXPECT_EQ(work_listing(), (std::vector<std::string>{"a.spr", "b.spr"}));
}

// Given a writable file in a folder that takes no new files, when it is saved, then the new
// content goes into the file. The superuser may add files anywhere: the seam stands in for the
// folder's permission then.
TEST_F(SaveTargetsTest, AWritableFileInAReadOnlyFolderIsSaved) {
    headless_test::write_text_file(work("a.spr"), kOld);
    const ino_t inode = stat_of(work("a.spr")).st_ino;
    fs::permissions(dir.path / "work", fs::perms::owner_read | fs::perms::owner_exec);
    files::injected_unwritable_folder = geteuid() == 0;
    ASSERT_TRUE(files::replace_file(work("a.spr").c_str(), kNew));
    EXPECT_EQ(read(work("a.spr")), text(kNew));
    EXPECT_EQ(stat_of(work("a.spr")).st_ino, inode);
    EXPECT_TRUE(backups().empty());
    EXPECT_EQ(work_listing(), std::vector<std::string>{"a.spr"});
}

// Given a file the user may not write, in a folder that takes new files, when it is saved, then
// the save is refused and the file, its mode and the folder stay as they were. The superuser may
// write any file: the seam stands in for the file's permission then.
TEST_F(SaveTargetsTest, AReadOnlyFileIsRefusedAndStaysAsItWas) {
    headless_test::write_text_file(work("a.spr"), kOld);
    fs::permissions(work("a.spr"), fs::perms::owner_read | fs::perms::group_read);
    const struct stat before = stat_of(work("a.spr"));
    files::injected_read_only_file = geteuid() == 0;
    EXPECT_FALSE(files::replace_file(work("a.spr").c_str(), kNew));
    EXPECT_EQ(read(work("a.spr")), kOld);
    EXPECT_EQ(stat_of(work("a.spr")).st_ino, before.st_ino);
    EXPECT_EQ(stat_of(work("a.spr")).st_mode, before.st_mode);
    EXPECT_TRUE(backups().empty());
    EXPECT_EQ(work_listing(), std::vector<std::string>{"a.spr"});
}

// A failure at any step of writing into the file puts the old content back under every name.
TEST_F(SaveTargetsTest, WritingIntoAFileThatFailsPutsTheOldContentBack) {
    headless_test::write_text_file(work("a.spr"), kOld);
    fs::create_hard_link(work("a.spr"), work("b.spr"));
    const Bytes second(100'000, 'x');
    const std::span<const uint8_t> pieces[] = {kNew, second};
    for (SaveStep step : {SaveStep::kBackup, SaveStep::kWrite, SaveStep::kClose}) {
        files::injected_save_failure = step;
        EXPECT_FALSE(files::replace_file_pieces(work("a.spr").c_str(), pieces))
            << static_cast<int>(step);
        files::injected_save_failure.reset();
        EXPECT_EQ(read(work("a.spr")), kOld) << static_cast<int>(step);
        EXPECT_EQ(read(work("b.spr")), kOld) << static_cast<int>(step);
        EXPECT_TRUE(backups().empty()) << static_cast<int>(step);
        EXPECT_EQ(work_listing(), (std::vector<std::string>{"a.spr", "b.spr"}));
    }
}

// Without a state folder that can be written (another user's HOME, say), the backup goes to the
// user's own folder in /var/tmp, and the save still succeeds.
TEST_F(SaveTargetsTest, WritingIntoAFileWithoutAStateFolderKeepsItsBackupInVarTmp) {
    headless_test::write_text_file(dir.file("not-a-folder"), "");
    setenv("XDG_STATE_HOME", dir.file("not-a-folder/state").c_str(), 1);
    headless_test::write_text_file(work("a.spr"), kOld);
    fs::create_hard_link(work("a.spr"), work("b.spr"));
    ASSERT_TRUE(files::replace_file(work("a.spr").c_str(), kNew));
    EXPECT_EQ(read(work("b.spr")), text(kNew));
    const fs::path fallback = "/var/tmp/fernleaf-spriter-" + std::to_string(geteuid());
    EXPECT_TRUE(fs::is_directory(fallback));
    EXPECT_EQ(fs::status(fallback).permissions() & fs::perms::all, fs::perms::owner_all);
    std::string name = fs::absolute(work("a.spr")).lexically_normal().string();
    std::replace(name.begin(), name.end(), '/', '%');
    EXPECT_FALSE(fs::exists(fallback / name));
}

// A backup that a kill left behind is the only copy of that old content: a later save keeps it
// and takes a name of its own.
TEST_F(SaveTargetsTest, ABackupLeftByAKillIsNeverOverwritten) {
    headless_test::write_text_file(work("a.spr"), kOld);
    fs::create_hard_link(work("a.spr"), work("b.spr"));
    const std::string full = fs::absolute(work("a.spr")).lexically_normal().string();
    std::string name = full;
    std::replace(name.begin(), name.end(), '/', '%');
    const std::string left = (fs::path(files::backup_folder()) / name).string();
    fs::create_directories(files::backup_folder());
    headless_test::write_text_file(left, "what the kill left");
    ASSERT_TRUE(files::replace_file(work("a.spr").c_str(), kNew));
    EXPECT_EQ(read(left), "what the kill left");
    EXPECT_EQ(backups(), std::vector<std::string>{name});
}

TEST_F(SaveTargetsTest, OwnerGroupAndModeStay) {
    headless_test::write_text_file(work("a.spr"), kOld);
    ASSERT_EQ(chmod(work("a.spr").c_str(), 0640), 0);
    const bool root = geteuid() == 0;
    // Another user's file, writable by its group (only the superuser can make one here).
    if (root) {
        ASSERT_EQ(chown(work("a.spr").c_str(), 4321, 4322), 0);
    }
    const struct stat before = stat_of(work("a.spr"));
    ASSERT_TRUE(files::replace_file(work("a.spr").c_str(), kNew));
    const struct stat after = stat_of(work("a.spr"));
    EXPECT_EQ(read(work("a.spr")), text(kNew));
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_EQ(work_listing(), std::vector<std::string>{"a.spr"});
}

mode_t created_mode = 0;
void note_created_mode(int fd) {
    struct stat info {};
    fstat(fd, &info);
    created_mode = info.st_mode & 07777;
}

// Temporary files are the owner's alone from the moment they exist, whatever the umask, and get
// their final mode before they take the name; failing to set it fails the save.
TEST_F(SaveTargetsTest, TemporaryFilesAreOwnerOnlyFromCreationAndTheirModeIsChecked) {
    umask(0);
    headless_test::write_text_file(work("a.spr"), kOld);
    ASSERT_EQ(chmod(work("a.spr").c_str(), 0664), 0);
    files::temporary_created_hook = note_created_mode;
    for (const char* name : {"a.spr", "new.spr"}) {
        created_mode = 07777;
        ASSERT_TRUE(files::replace_file(work(name).c_str(), kNew)) << name;
        EXPECT_EQ(created_mode, 0600u) << name;
    }
    EXPECT_EQ(stat_of(work("a.spr")).st_mode & 07777, 0664u);
    EXPECT_EQ(stat_of(work("new.spr")).st_mode & 07777, 0666u);
    files::injected_save_failure = SaveStep::kMode;
    EXPECT_FALSE(files::replace_file(work("a.spr").c_str(), Bytes{1, 2}));
    EXPECT_EQ(read(work("a.spr")), text(kNew));
    EXPECT_EQ(work_listing(), (std::vector<std::string>{"a.spr", "new.spr"}));
}

// What a program ended by a signal in the middle of a save does first: its temporary files go,
// and the old file stays as it was.
TEST_F(SaveTargetsTest, RemovingUnfinishedFilesMidSaveLeavesOnlyTheOldFile) {
    headless_test::write_text_file(work("a.spr"), kOld);
    files::temporary_created_hook = [](int) { files::remove_unfinished_files(); };
    EXPECT_FALSE(files::replace_file(work("a.spr").c_str(), kNew));
    EXPECT_EQ(read(work("a.spr")), kOld);
    EXPECT_EQ(work_listing(), std::vector<std::string>{"a.spr"});
}

// The longest name a folder takes (255 bytes) can be saved: the temporary name is short.
TEST_F(SaveTargetsTest, TheLongestNameCanBeSaved) {
    const std::string name(255, 'n');
    ASSERT_TRUE(files::replace_file(work(name).c_str(), kNew));
    EXPECT_EQ(read(work(name)), text(kNew));
    ASSERT_TRUE(files::replace_file(work(name).c_str(), Bytes{7}));
    EXPECT_EQ(work_listing(), std::vector<std::string>{name});
}

}  // namespace
