// tests/file_io_test.cpp -- whole-file reads and the replace-in-one-step behind every save.
#include "files/file_io.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "tests/headless_test_support.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

Bytes some_bytes(size_t size) {
    Bytes bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 31 + 7);
    return bytes;
}

Bytes read_back(const std::string& path) {
    const std::string text = headless_test::read_text_file(path);
    return Bytes(text.begin(), text.end());
}

class FileIoTest : public ::testing::Test {
  protected:
    void SetUp() override {
        files::injected_save_failure.reset();
        ASSERT_FALSE(dir.path.empty());
    }
    void TearDown() override { files::injected_save_failure.reset(); }

    size_t entries() const {
        return static_cast<size_t>(
            std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()));
    }

    headless_test::TempDir dir;
};

TEST_F(FileIoTest, ReadWholeFileGivesEveryByteUpToTheLimit) {
    const Bytes bytes = some_bytes(100'000);
    ASSERT_TRUE(files::replace_file(dir.file("big").c_str(), bytes));
    EXPECT_EQ(files::read_whole_file(dir.file("big").c_str()), bytes);
    EXPECT_EQ(files::read_whole_file(dir.file("big").c_str(), 20'000),
              Bytes(bytes.begin(), bytes.begin() + 20'000));
    headless_test::write_text_file(dir.file("empty"), "");
    EXPECT_EQ(files::read_whole_file(dir.file("empty").c_str()), Bytes{});
}

// A picture's file read into memory of its own holds the same bytes, and giving back what a
// decoder has passed leaves every byte after it as it was.
TEST_F(FileIoTest, FileBytesGiveBackOnlyWhatLiesBeforeTheReader) {
    const Bytes bytes = some_bytes(5 << 20);
    ASSERT_TRUE(files::replace_file(dir.file("big").c_str(), bytes));
    auto read = files::read_file_bytes(dir.file("big").c_str(), SIZE_MAX);
    ASSERT_TRUE(read.has_value());
    ASSERT_TRUE(std::equal(bytes.begin(), bytes.end(), read->bytes().begin(), read->bytes().end()));
    for (const size_t at : {size_t{100}, (size_t{1} << 20) + 3, (size_t{3} << 20) + 4095}) {
        read->release_before(at);
        EXPECT_TRUE(std::equal(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.end(),
                               read->bytes().begin() + static_cast<std::ptrdiff_t>(at)))
            << "after giving back what lies before " << at;
    }
    EXPECT_EQ(files::read_file_bytes(dir.file("big").c_str(), 1000)->bytes().size(), 1000u);
    EXPECT_FALSE(files::read_file_bytes(dir.path.c_str(), SIZE_MAX).has_value());
}

TEST_F(FileIoTest, ReadWholeFileGivesNothingForAMissingFileOrAFolder) {
    EXPECT_FALSE(files::read_whole_file(dir.file("missing").c_str()).has_value());
    EXPECT_FALSE(files::read_whole_file(dir.path.c_str()).has_value());
    EXPECT_FALSE(files::read_whole_file(nullptr).has_value());
}

// Given names of things that are no plain file, when a loader opens them, then each is refused
// at once (a pipe nobody writes to would otherwise keep open() waiting for good).
TEST_F(FileIoTest, OpenRegularFileRefusesAnythingButAPlainFileWithoutWaiting) {
    ASSERT_EQ(mkfifo(dir.file("pipe").c_str(), 0600), 0);
    fs::create_directory(dir.file("folder"));
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socket_name = dir.file("socket");
    ASSERT_LT(socket_name.size(), sizeof address.sun_path);
    std::copy(socket_name.begin(), socket_name.end(), address.sun_path);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    for (const std::string& name : {dir.file("pipe"), dir.file("folder"), socket_name,
                                    std::string("/dev/null"), dir.file("missing"), std::string()}) {
        EXPECT_FALSE(files::open_regular_file(name.c_str())) << name;
        EXPECT_FALSE(files::read_whole_file(name.c_str()).has_value()) << name;
    }
    close(listener);
    // A plain file opens, also through a link, and reads as usual.
    headless_test::write_text_file(dir.file("plain"), "abc");
    fs::create_symlink("plain", dir.file("link"));
    for (const char* name : {"plain", "link"}) {
        const files::FileHandle file = files::open_regular_file(dir.file(name).c_str());
        ASSERT_TRUE(file) << name;
        char got[4] = {};
        EXPECT_EQ(read(file.get(), got, sizeof got), 3) << name;
        EXPECT_STREQ(got, "abc");
    }
}

TEST_F(FileIoTest, ReplaceFileWritesOrReplacesAndLeavesNothingElse) {
    // A new file
    ASSERT_TRUE(files::replace_file(dir.file("out").c_str(), some_bytes(10)));
    EXPECT_EQ(read_back(dir.file("out")), some_bytes(10));
    // A longer file replaced by a shorter one keeps nothing of the old
    headless_test::write_text_file(dir.file("old"), std::string(5000, 'x'));
    fs::permissions(dir.file("old"),
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(files::replace_file(dir.file("old").c_str(), some_bytes(3)));
    EXPECT_EQ(read_back(dir.file("old")), some_bytes(3));
    // The replaced file keeps its permissions
    EXPECT_EQ(fs::status(dir.file("old")).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // No bytes at all is an empty file
    ASSERT_TRUE(files::replace_file(dir.file("none").c_str(), {}));
    EXPECT_EQ(fs::file_size(dir.file("none")), 0u);
    // No temporary file is left beside them
    EXPECT_EQ(entries(), 3u);
}

TEST_F(FileIoTest, ReplaceFileFailsAtEachInjectedStepAndCleansUp) {
    headless_test::write_text_file(dir.file("keep"), "old contents");
    for (auto step : {files::SaveStep::kCreate, files::SaveStep::kWrite, files::SaveStep::kClose,
                      files::SaveStep::kReplace}) {
        files::injected_save_failure = step;
        EXPECT_FALSE(files::replace_file(dir.file("keep").c_str(), some_bytes(64)));
        EXPECT_FALSE(files::replace_file(dir.file("fresh").c_str(), some_bytes(64)));
        EXPECT_EQ(headless_test::read_text_file(dir.file("keep")), "old contents");
        EXPECT_EQ(entries(), 1u) << static_cast<int>(step);
    }
    files::injected_save_failure.reset();
    EXPECT_FALSE(files::replace_file("", some_bytes(1)));
    EXPECT_FALSE(files::replace_file(nullptr, some_bytes(1)));
}

}  // namespace

// Given a link to a file, when a save replaces the link's name, then the file it names gets the
// new bytes and the link stays a link (as a plain overwrite would have it).
TEST_F(FileIoTest, ReplaceFileSavesThroughALink) {
    headless_test::write_text_file(dir.file("real.spr"), "old");
    fs::create_symlink("real.spr", dir.file("link.spr"));
    ASSERT_TRUE(files::replace_file(dir.file("link.spr").c_str(), some_bytes(4)));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir.file("link.spr"))));
    EXPECT_EQ(read_back(dir.file("real.spr")), some_bytes(4));
    EXPECT_EQ(entries(), 2u);
}
