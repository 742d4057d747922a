// hw/window_title.cpp -- the title, handed to the backend only when it changes.
#include "hw/window_title.h"

#include "hw/platform.h"

namespace hw {

namespace {

std::string shown;

}  // namespace

void set_window_title(const std::string& title) {
    if (title == shown) return;
    shown = title;
    platform_set_title(shown);
}

const std::string& window_title_shown() {
    return shown;
}

void reset_window_title() {
    shown.clear();
}

}  // namespace hw
