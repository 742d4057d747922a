// tests/sdl/sdl_window_test.cpp -- the window executable's command line, and files dropped on the
// window: an SDL drop event reaches the editor at its next tick, never inside a prompt. The
// window runs on SDL's dummy video driver, so no display is needed.
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/mode_loop.h"
#include "app/shell.h"
#include "editor/capture_mode.h"
#include "editor/file_commands.h"
#include "editor/help.h"
#include "gfx/canvas.h"
#include "hw/clock.h"
#include "hw/file_queue.h"
#include "hw/keyboard.h"
#include "hw/platform.h"
#include "hw/text.h"
#include "hw/video.h"
#include "hw/view.h"
#include "platform/sdl/sdl_backend.h"
#include "tests/file_fixtures.h"
#include "tests/headless_test_support.h"
#include "tests/sdl/dummy_window.h"

namespace {

namespace fs = std::filesystem;

using headless_test::RunResult;

// Runs the window executable in `dir` with no display at all.
RunResult run_window(const headless_test::TempDir& dir, const std::string& args) {
    return headless_test::run_in(
        dir, "env -u DISPLAY -u WAYLAND_DISPLAY '" FERNLEAF_WINDOW_EXE "' " + args);
}

TEST(WindowCommandLine, BadFilesAndOptionsEndWithStatus2BeforeAWindowIsLookedFor) {
    struct Case {
        const char* args;
        const char* err;  // the whole of standard error
    };
    const Case cases[] = {
        {"missing.pcx", "fernleaf-spriter: missing.pcx: No such file or directory\n"},
        {"notes.txt",
         "fernleaf-spriter: notes.txt: is not a picture, a sprite file or a palette file\n"},
        {"--frobnicate",
         "fernleaf-spriter: unknown option --frobnicate (try fernleaf-spriter "
         "--help)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        headless_test::TempDir dir;
        headless_test::write_text_file(dir.file("notes.txt"), "words\n");
        const RunResult run = run_window(dir, c.args);
        // With no display, a window would have failed with status 1 and its own message
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.out, "");
    }
}

TEST(WindowCommandLine, HelpAndVersionAnswerOnStandardOutput) {
    headless_test::TempDir dir;
    const RunResult help = run_window(dir, "--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("Usage: fernleaf-spriter [OPTIONS] [FILE...]\n", 0), 0u) << help.out;
    EXPECT_EQ(help.err, "");
    const RunResult version = run_window(dir, "--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "fernleaf-spriter " FERNLEAF_VERSION "\n");
}

void push_key(SDL_Scancode scancode, SDL_Keycode key, const char* text) {
    SDL_Event down{};
    down.type = SDL_KEYDOWN;
    down.key.state = SDL_PRESSED;
    down.key.keysym.scancode = scancode;
    down.key.keysym.sym = key;
    SDL_PushEvent(&down);
    if (text != nullptr) {
        SDL_Event typed{};
        typed.type = SDL_TEXTINPUT;
        SDL_strlcpy(typed.text.text, text, sizeof typed.text.text);
        SDL_PushEvent(&typed);
    }
    SDL_Event up = down;
    up.type = SDL_KEYUP;
    up.key.state = SDL_RELEASED;
    SDL_PushEvent(&up);
}

// Space, pressed `ms` from now from SDL's timer thread, as a user would while a message waits.
void press_space_later(uint32_t ms) {
    SDL_AddTimer(
        ms,
        [](uint32_t, void*) -> uint32_t {
            push_key(SDL_SCANCODE_SPACE, SDLK_SPACE, " ");
            return 0;
        },
        nullptr);
}

void push_drop(const std::string& path) {
    SDL_Event drop{};
    drop.type = SDL_DROPFILE;
    drop.drop.file = SDL_strdup(path.c_str());  // the backend frees it, as it frees SDL's own
    SDL_PushEvent(&drop);
}

class WindowDrop : public ::testing::Test {
  protected:
    void SetUp() override {
        window_test::open_dummy_window(opened);
        if (!opened) return;
        hw::set_video_mode(hw::kGraphicsMode);
        hw::start_clock(8);
        hw::ticks_per_frame = 12;
        gfx::work_canvas = std::make_unique<hw::Layer>();
        gfx::work_canvas->fill(0);
        gfx::background_canvas = std::make_unique<hw::Canvas>();
        gfx::background_canvas->fill(0);
        hw::install_keyboard();
    }
    void TearDown() override {
        if (opened) hw::platform_close();
        app::reset_program_state();
    }
    bool opened = false;
};

TEST_F(WindowDrop, ADroppedFileWaitsForThePromptAndOpensAtTheNextTick) {
    headless_test::TempDir dir;
    const std::string palette = dir.file("dropped.pal");
    picture_test::write_bytes(palette, file_fixtures::palette_file(11));
    const hw::Palette before = hw::dac;
    // Given a file dropped on the window while F3's prompt waits, and the keys that end it
    push_drop(palette);
    push_key(SDL_SCANCODE_X, SDLK_x, "x");
    push_key(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, nullptr);
    editor::load_pcx_command();
    // Then the prompt ran to its end while the file waited
    EXPECT_TRUE(hw::file_queued());
    EXPECT_EQ(hw::dac, before);
    // When the next tick runs (a key answers the palette's message), the file opens as F6 would
    press_space_later(300);
    int ticks = 0;
    app::run_mode(app::kCaptureMode, [&](uint8_t, int) { return ++ticks < 2; });
    EXPECT_FALSE(hw::file_queued());
    const auto expected = file_fixtures::palette_file(11);
    EXPECT_EQ(std::vector<uint8_t>(hw::dac.begin(), hw::dac.end()), expected);
}

TEST_F(WindowDrop, F11AndF12TypeNothingIntoAName) {
    headless_test::TempDir dir;
    const fs::path old = fs::current_path();
    fs::current_path(dir.path);
    // Given F5's name typed as "my", F12, F11, "p.pal" and ENTER, then Space for the message
    struct Typed {
        SDL_Scancode scancode;
        SDL_Keycode key;
        const char* text;
    };
    const Typed keys[] = {
        {SDL_SCANCODE_M, SDLK_m, "m"},         {SDL_SCANCODE_Y, SDLK_y, "y"},
        {SDL_SCANCODE_F12, SDLK_F12, nullptr}, {SDL_SCANCODE_F11, SDLK_F11, nullptr},
        {SDL_SCANCODE_P, SDLK_p, "p"},         {SDL_SCANCODE_PERIOD, SDLK_PERIOD, "."},
        {SDL_SCANCODE_P, SDLK_p, "p"},         {SDL_SCANCODE_A, SDLK_a, "a"},
        {SDL_SCANCODE_L, SDLK_l, "l"},
    };
    for (const Typed& k : keys) push_key(k.scancode, k.key, k.text);
    push_key(SDL_SCANCODE_RETURN, SDLK_RETURN, nullptr);
    push_key(SDL_SCANCODE_SPACE, SDLK_SPACE, " ");
    editor::save_palette_command();
    fs::current_path(old);
    // Then the palette went to the name of the typed characters alone
    EXPECT_TRUE(fs::exists(dir.path / "myp.pal"));
    EXPECT_FALSE(fs::exists(dir.path / "my"));
}

// The window seen as a user sees it: at the middle of each screen pixel's block, the colour a
// shot of display memory gives that pixel (interface colours included).
class WindowShows : public WindowDrop {
  protected:
    // Lets the window take its last change (it redraws at most 70 times a second), then compares.
    void expect_window_shows_the_screen(const char* what) {
        SDL_Delay(20);
        hw::platform_idle(hw::platform_now_us());
        hw::ViewPicture shot{};
        hw::compose_current_view(shot);
        SDL_Surface* surface = SDL_GetWindowSurface(sdl::display_window());
        ASSERT_NE(surface, nullptr) << what;
        ASSERT_EQ(surface->w * 3, surface->h * 4) << what;
        int wrong = 0;
        for (int y = 0; y < hw::kScreenHeight; ++y) {
            const int sy = (2 * y + 1) * surface->h / 400;
            const auto* row = reinterpret_cast<const uint32_t*>(
                static_cast<const uint8_t*>(surface->pixels) + sy * surface->pitch);
            for (int x = 0; x < hw::kScreenWidth; ++x) {
                uint8_t r = 0, g = 0, b = 0;
                SDL_GetRGB(row[(2 * x + 1) * surface->w / 640], surface->format, &r, &g, &b);
                const uint8_t* want = shot.data() + (y * hw::kScreenWidth + x) * 3;
                if (r != want[0] || g != want[1] || b != want[2]) ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0) << what << ": pixels of the window that the screen no longer holds";
    }
};

TEST_F(WindowShows, WhatAShotOfTheScreenShowsAfterEachKindOfChange) {
    for (size_t i = 0; i < gfx::background_canvas->size(); ++i)
        (*gfx::background_canvas)[i] = static_cast<uint8_t>(i * 7 + i / 320);
    const auto ticks = [](uint8_t mode, int count) {
        int done = 0;
        app::run_mode(mode, [&](uint8_t, int) { return ++done < count; });
    };
    const struct {
        const char* what;
        std::function<void()> act;
    } steps[] = {
        {"capture mode's ticks, the cursor moved",
         [&] {
             push_key(SDL_SCANCODE_RIGHT, SDLK_RIGHT, nullptr);
             push_key(SDL_SCANCODE_DOWN, SDLK_DOWN, nullptr);
             ticks(app::kCaptureMode, 4);
         }},
        {"a help page over the picture", [] { editor::draw_help_page(1); }},
        {"the picture back from the help page",
         [] { gfx::copy_canvas(hw::screen, *gfx::work_canvas); }},
        {"a message in the text overlay",
         [] {
             hw::move_text_cursor(3, 21);
             hw::print_text("Can't open file: <x>");
         }},
        {"edit mode's ticks", [&] { ticks(app::kEditMode, 3); }},
        {"a black screen", [] { gfx::fill_canvas(hw::screen, 0); }},
        {"text mode", [] { hw::set_video_mode(hw::kTextMode); }},
    };
    for (const auto& step : steps) {
        step.act();
        expect_window_shows_the_screen(step.what);
    }
}

}  // namespace
