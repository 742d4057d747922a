// tests/shared_folders_test.cpp -- saves in folders shared with other users: a link planted by
// another user in a sticky folder that anyone may write to (as /tmp) is never followed, by the
// editor's saves or by any output of the tool, while the user's own links, the folder owner's
// and links elsewhere still are; the folders that keep backups are the user's own. Other users
// are played by changing owners with lchown, which CI (the superuser) can do.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "editor/file_commands.h"
#include "files/file_io.h"
#include "files/palette_file.h"
#include "files/recovery_files.h"
#include "files/sprite_file.h"
#include "gfx/canvas.h"
#include "hw/video.h"
#include "sprite/frame_table.h"
#include "tests/headless_test_support.h"
#include "tests/sprite_test_support.h"
#include "tests/sprite_tool_test_support.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

constexpr uid_t kOther = 4321;  // a user of no account: only the owner number matters
const std::string kRootsOwn = "a file of the victim's own";

std::string read(const std::string& path) {
    return headless_test::read_text_file(path);
}

struct stat lstat_of(const std::string& path) {
    struct stat info {};
    ::lstat(path.c_str(), &info);
    return info;
}

// A link at `link` to `target`, owned by `owner`.
void plant_link(const std::string& target, const std::string& link, uid_t owner) {
    fs::create_symlink(target, link);
    ASSERT_EQ(::lchown(link.c_str(), owner, owner), 0) << link;
}

void set_env(const char* name, const std::string& value, std::string& old, bool& had) {
    const char* before = std::getenv(name);
    had = before != nullptr;
    if (had) old = before;
    setenv(name, value.c_str(), 1);
}

void restore_env(const char* name, const std::string& old, bool had) {
    if (had) {
        setenv(name, old.c_str(), 1);
    } else {
        unsetenv(name);
    }
}

class SharedFoldersTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(dir.path.empty());
        ASSERT_EQ(geteuid(), 0u) << "other users' links are made with lchown, as the superuser";
        // The shared folder, as /tmp is: sticky and open to everyone.
        fs::create_directory(dir.path / "shared");
        ASSERT_EQ(::chmod(dir.file("shared").c_str(), 01777), 0);
        fs::create_directory(dir.path / "private");
        fs::create_directory(dir.path / "state");
        set_env("XDG_STATE_HOME", dir.file("state"), old_state, had_state);
        old_parent = files::shared_state_parent;
        files::shared_state_parent = dir.file("vartmp");
        fs::create_directory(dir.path / "vartmp");
        ASSERT_EQ(::chmod(dir.file("vartmp").c_str(), 01777), 0);
    }
    void TearDown() override {
        restore_env("XDG_STATE_HOME", old_state, had_state);
        files::shared_state_parent = old_parent;
    }
    // A file of the victim's, and another user's link to it in the shared folder.
    std::string victim(const std::string& name) {
        const std::string target = dir.file("private/" + name);
        headless_test::write_text_file(target, kRootsOwn);
        plant_link(target, dir.file("shared/" + name), kOther);
        return target;
    }

    headless_test::TempDir dir;
    std::string old_state;
    bool had_state = false;
    std::string old_parent;
};

// Which links a save follows, as the kernel's protection of shared folders would: a table of
// the link's folder (shared or not, whose) and the link's owner.
TEST_F(SharedFoldersTest, ALinkIsFollowedOnlyWhereTheKernelWouldFollowIt) {
    fs::create_directory(dir.path / "others");  // shared too, but another user's
    ASSERT_EQ(::chmod(dir.file("others").c_str(), 01777), 0);
    ASSERT_EQ(::chown(dir.file("others").c_str(), kOther, kOther), 0);
    fs::create_directory(dir.path / "plain");  // another user's link outside any shared folder
    struct Case {
        const char* link;
        uid_t owner;
        bool followed;
    };
    const Case cases[] = {
        {"shared/walk.spr", kOther, false},   // another user's link in a shared folder
        {"shared/mine.spr", 0, true},         // the user's own
        {"others/theirs.spr", kOther, true},  // the folder owner's
        {"plain/link.spr", kOther, true},     // not in a shared folder
    };
    const Bytes bytes = {'n', 'e', 'w'};
    for (const Case& c : cases) {
        const std::string target = dir.file("private/target-" + std::to_string(&c - cases));
        headless_test::write_text_file(target, kRootsOwn);
        plant_link(target, dir.file(c.link), c.owner);
        EXPECT_EQ(files::replace_file(dir.file(c.link).c_str(), bytes), c.followed) << c.link;
        EXPECT_EQ(read(target), c.followed ? "new" : kRootsOwn) << c.link;
        EXPECT_TRUE(S_ISLNK(lstat_of(dir.file(c.link)).st_mode)) << c.link;
    }
    // A planted link to a folder on the way is refused as well, and so is a dangling one (it
    // would make a file wherever it points).
    plant_link(dir.file("private"), dir.file("shared/way"), kOther);
    plant_link(dir.file("private/made.spr"), dir.file("shared/dangling.spr"), kOther);
    EXPECT_FALSE(files::replace_file(dir.file("shared/way/target-0").c_str(), bytes));
    EXPECT_FALSE(files::replace_file(dir.file("shared/dangling.spr").c_str(), bytes));
    EXPECT_FALSE(fs::exists(dir.path / "private" / "made.spr"));
    EXPECT_EQ(read(dir.file("private/target-0")), kRootsOwn);
    // Nothing was left in the shared folder beside the links.
    size_t names = 0;
    for (const auto& entry : fs::directory_iterator(dir.path / "shared")) {
        EXPECT_TRUE(entry.is_symlink()) << entry.path();
        ++names;
    }
    EXPECT_EQ(names, 4u);
}

// What the user sees: S and F5 to another user's link fail with the usual line.
TEST_F(SharedFoldersTest, TheEditorsSavesRefuseAPlantedLink) {
    sprite_test::reset_program_state();
    gfx::work_canvas = std::make_unique<hw::Layer>();
    gfx::background_canvas = std::make_unique<hw::Canvas>();
    sprite_test::make_frames(2);
    const std::string sprite = victim("walk.spr");
    const std::string palette = victim("walk.pal");
    const fs::path old_cwd = fs::current_path();
    fs::current_path(dir.path / "shared");
    const std::string typing = "tap Enter\nwait 400\ntap Space\n";
    // Y to "<walk.spr> exists! Replace it?": the save itself must refuse the link.
    sprite_test::begin_script(
        "type \"walk.spr\"\ntap Enter\nwait 400\ntap Y\nwait 400\ntap Space\n");
    editor::save_sprite_command();
    EXPECT_TRUE(
        sprite_test::traced(sprite_test::text_event(5, 20, "Can't write sprite! : <walk.spr>")))
        << headless::trace_text();
    sprite_test::begin_script("type \"walk.pal\"\n" + typing);
    editor::save_palette_command();
    EXPECT_TRUE(
        sprite_test::traced(sprite_test::text_event(3, 21, "Can't open PALETTE: <walk.pal>")))
        << headless::trace_text();
    // The palette beside a new sprite is another user's link: neither file is written.
    const std::string beside = victim("mine.pal");
    sprite_test::begin_script("type \"mine.spr\"\n" + typing);
    editor::save_sprite_command();
    EXPECT_TRUE(
        sprite_test::traced(sprite_test::text_event(5, 20, "Can't write sprite! : <mine.spr>")))
        << headless::trace_text();
    EXPECT_FALSE(fs::exists(dir.path / "shared" / "mine.spr"));
    fs::current_path(old_cwd);
    EXPECT_EQ(read(sprite), kRootsOwn);
    EXPECT_EQ(read(palette), kRootsOwn);
    EXPECT_EQ(read(beside), kRootsOwn);
    gfx::work_canvas.reset();
    gfx::background_canvas.reset();
    sprite::reset_frame_table();
}

// Every output of the tool refuses another user's link in one line that names it and its
// owner, and leaves the file it points at as it was.
TEST_F(SharedFoldersTest, EveryToolOutputRefusesAPlantedLinkInOneLine) {
    using tool_test::run_tool;
    tool_test::write_bytes(dir.file("v.spr"),
                           tool_test::sprite_file({{{0, 0, 2, 1, 0, 0, 1, 0}, {5, 6}}}));
    tool_test::write_bytes(dir.file("c.pal"), Bytes(768, 20));
    tool_test::write_bytes(dir.file("p.pcx"),
                           tool_test::pcx_file(2, 2, {1, 2, 3, 4}, tool_test::test_palette8()));
    ASSERT_EQ(run_tool(dir, "export v.spr --palette c.pal --out s.png --json s.json").status, 0);
    ASSERT_EQ(run_tool(dir, "pcx-to-png p.pcx p.png").status, 0);
    struct Case {
        const char* args;
        const char* link;  // the output that is another user's link
    };
    const Case cases[] = {
        {"export v.spr --palette c.pal --out shared/walk.png", "walk.png"},
        {"export v.spr --palette c.pal --out s2.png --json shared/walk.json", "walk.json"},
        {"export v.spr --palette c.pal --frames-dir shared/frames", "frames"},
        {"import s.png --json s.json --out shared/walk.spr", "walk.spr"},
        {"anim v.spr --palette c.pal --out shared/walk.gif", "walk.gif"},
        {"pcx-to-png p.pcx shared/walk2.png", "walk2.png"},
        {"png-to-pcx p.png shared/walk.pcx", "walk.pcx"},
    };
    fs::create_directory(dir.path / "private" / "frames");
    plant_link(dir.file("private/frames"), dir.file("shared/frames"), kOther);
    for (const Case& c : cases) {
        const std::string target = std::string(c.link) == "frames" ? "" : victim(c.link);
        const tool_test::RunResult result = run_tool(dir, c.args);
        EXPECT_EQ(result.status, 1) << c.args;
        EXPECT_EQ(result.err, "fernleaf-sprite: shared/" + std::string(c.link) +
                                  " is a link owned by uid 4321 in a folder shared with other "
                                  "users; it is not followed\n")
            << c.args;
        if (!target.empty()) {
            EXPECT_EQ(read(target), kRootsOwn) << c.args;
        }
    }
    EXPECT_TRUE(fs::is_empty(dir.path / "private" / "frames"));
    EXPECT_FALSE(fs::exists(dir.path / "s2.png"));
}

// A file with two names is written into, its old content kept in a backup folder first; the
// folder is used only when it is the user's own, and otherwise passed over for a private one.
TEST_F(SharedFoldersTest, BackupFoldersThatAreNotTheUsersOwnArePassedOver) {
    const std::string uid = std::to_string(geteuid());
    const std::string fixed = dir.file("vartmp/fernleaf-spriter-" + uid);
    const std::string backups = dir.file("state/fernleaf-spriter/backups");
    fs::create_directories(dir.path / "state" / "fernleaf-spriter");
    // Another user made the backup folder a link to a folder of the victim's.
    fs::create_directory(dir.path / "private" / "keep");
    headless_test::write_text_file(dir.file("private/keep/note"), kRootsOwn);
    ASSERT_EQ(::chmod(dir.file("private/keep").c_str(), 0755), 0);
    plant_link(dir.file("private/keep"), backups, kOther);
    struct Case {
        const char* what;
        void (*take)(const std::string& fixed);
        bool own_fixed_used;  // the fixed fallback is used, narrowed to 0700
    };
    const Case cases[] = {
        {"another user made the fallback first",
         [](const std::string& f) {
             fs::create_directory(f);
             ASSERT_EQ(::chown(f.c_str(), kOther, kOther), 0);
         },
         false},
        {"another user's link as the fallback",
         [](const std::string& f) { plant_link("/etc", f, kOther); }, false},
        {"the user's own fallback, open to all",
         [](const std::string& f) {
             fs::create_directory(f);
             ASSERT_EQ(::chmod(f.c_str(), 0755), 0);
         },
         true},
    };
    for (const Case& c : cases) {
        fs::remove_all(dir.path / "vartmp");
        fs::create_directory(dir.path / "vartmp");
        ASSERT_EQ(::chmod(dir.file("vartmp").c_str(), 01777), 0);
        c.take(fixed);
        headless_test::write_text_file(dir.file("private/a.spr"), "old");
        fs::remove(dir.path / "private" / "b.spr");
        fs::create_hard_link(dir.path / "private" / "a.spr", dir.path / "private" / "b.spr");
        // Kept in a private folder while the file is written into: the save goes through.
        ASSERT_TRUE(files::replace_file(dir.file("private/a.spr").c_str(), Bytes{'n', 'e', 'w'}))
            << c.what;
        EXPECT_EQ(read(dir.file("private/b.spr")), "new") << c.what;
        size_t private_folders = 0;
        for (const auto& entry : fs::directory_iterator(dir.path / "vartmp")) {
            if (entry.path().string().rfind(fixed + "-", 0) != 0) continue;
            const struct stat info = lstat_of(entry.path().string());
            EXPECT_TRUE(S_ISDIR(info.st_mode)) << c.what;
            EXPECT_EQ(info.st_uid, geteuid()) << c.what;
            EXPECT_EQ(info.st_mode & 07777, 0700u) << c.what;
            ++private_folders;
        }
        EXPECT_EQ(private_folders, c.own_fixed_used ? 0u : 1u) << c.what;
        if (c.own_fixed_used) {
            EXPECT_EQ(lstat_of(fixed).st_mode & 07777, 0700u) << c.what;
        }
        if (!c.own_fixed_used && !S_ISLNK(lstat_of(fixed).st_mode)) {
            EXPECT_TRUE(fs::is_empty(fixed)) << c.what;
        }
    }
    // The link's folder kept its mode and content.
    EXPECT_EQ(lstat_of(dir.file("private/keep")).st_mode & 07777, 0755u);
    EXPECT_EQ(read(dir.file("private/keep/note")), kRootsOwn);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path / "private" / "keep"),
                            fs::directory_iterator()),
              1);
    EXPECT_TRUE(S_ISLNK(lstat_of(backups).st_mode));
}

// The user's own backup folder with a wider mode is narrowed on the descriptor and used.
TEST_F(SharedFoldersTest, TheUsersOwnBackupFolderIsNarrowedAndUsed) {
    const std::string backups = dir.file("state/fernleaf-spriter/backups");
    fs::create_directories(backups);
    ASSERT_EQ(::chmod(backups.c_str(), 0777), 0);
    headless_test::write_text_file(dir.file("private/a.spr"), "old");
    fs::create_hard_link(dir.path / "private" / "a.spr", dir.path / "private" / "b.spr");
    ASSERT_TRUE(files::replace_file(dir.file("private/a.spr").c_str(), Bytes{'n', 'e', 'w'}));
    EXPECT_EQ(lstat_of(backups).st_mode & 07777, 0700u);
    EXPECT_TRUE(fs::is_empty(dir.path / "vartmp"));
}

// The recovery folder is the user's own as the backup folder is: another user's link there is
// passed over for the machine's fallback (and its target keeps its mode and content), a wider
// mode of the user's own is narrowed, and the copies in it are the user's alone.
TEST_F(SharedFoldersTest, TheRecoveryFolderIsOnlyTheUsersOwn) {
    const std::string recovery = dir.file("state/fernleaf-spriter/recovery");
    ASSERT_EQ(files::recovery_folder(), recovery);
    fs::create_directories(dir.path / "state" / "fernleaf-spriter");
    fs::create_directory(dir.path / "private" / "keep");
    headless_test::write_text_file(dir.file("private/keep/note"), kRootsOwn);
    ASSERT_EQ(::chmod(dir.file("private/keep").c_str(), 0755), 0);
    plant_link(dir.file("private/keep"), recovery, kOther);
    const Bytes sprite = {'s', 'p', 'r'};
    const std::span<const uint8_t> pieces[] = {sprite};
    const Bytes palette(768, 1);
    {
        // Passed over for the machine's fallback; a copy left there is found at the next start.
        std::optional<files::RecoveryRun> run = files::start_recovery_run();
        ASSERT_TRUE(run.has_value());
        EXPECT_EQ(run->path,
                  dir.file("vartmp/fernleaf-spriter-" + std::to_string(geteuid()) + "/recovery"));
        ASSERT_TRUE(files::write_recovery_copy(*run, pieces, palette, "walk.spr"));
    }
    files::RecoveryCopy left;
    std::optional<files::RecoveryRun> taken = files::take_left_copy(left);
    ASSERT_TRUE(taken.has_value());
    EXPECT_EQ(left.sprite, sprite);
    EXPECT_EQ(left.name, "walk.spr");
    files::remove_recovery_copy(*taken, true);
    EXPECT_EQ(lstat_of(dir.file("private/keep")).st_mode & 07777, 0755u);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path / "private" / "keep"),
                            fs::directory_iterator()),
              1);

    fs::remove(recovery);
    fs::create_directory(recovery);
    ASSERT_EQ(::chmod(recovery.c_str(), 0777), 0);
    std::optional<files::RecoveryRun> run = files::start_recovery_run();
    ASSERT_TRUE(run.has_value());
    EXPECT_EQ(lstat_of(recovery).st_mode & 07777, 0700u);
    EXPECT_EQ(run->path, recovery);
    ASSERT_TRUE(files::write_recovery_copy(*run, pieces, palette, "walk.spr"));
    size_t copies = 0;
    for (const auto& entry : fs::directory_iterator(recovery)) {
        if (entry.path().extension() == ".lock") continue;
        EXPECT_EQ(lstat_of(entry.path().string()).st_mode & 077, 0u) << entry.path();
        ++copies;
    }
    EXPECT_EQ(copies, 3u);
    files::remove_recovery_copy(*run, true);
}

}  // namespace
