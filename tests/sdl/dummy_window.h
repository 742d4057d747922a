// tests/sdl/dummy_window.h -- the window backend opened as the program opens it, on SDL's dummy
// video and audio drivers, so that the window's tests need no display.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/shell.h"
#include "hw/platform.h"

namespace window_test {

// Program state back to its start, then the window open; `opened` says whether it is.
inline void open_dummy_window(bool& opened) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Drawn by the program itself into the window's surface, which the tests read back.
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    app::reset_program_state();
    char arg0[] = "fernleaf-spriter";
    char* argv[] = {arg0, nullptr};
    std::vector<std::string> files;
    ASSERT_EQ(hw::platform_read_command_line(1, argv, files), hw::kStartProgram);
    ASSERT_EQ(hw::platform_open(), 0);
    opened = true;
}

}  // namespace window_test
