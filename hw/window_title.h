// hw/window_title.h -- the title of the window the editor shows in (the web page's title there).
// Display only: nothing of the screen's bytes, the trace or the shots changes with it.
#pragma once

#include <string>

namespace hw {

// Hands `title` to the backend when it differs from the one it has.
void set_window_title(const std::string& title);
// The title given last; empty before any.
const std::string& window_title_shown();
// Back to the state at program start.
void reset_window_title();

}  // namespace hw
