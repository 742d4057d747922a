// hw/close_request.cpp -- the close button's request and whether it must ask first.
#include "hw/close_request.h"

namespace hw {

bool close_asks_first = false;
bool close_requested = false;

bool close_window_asked() {
    if (!close_asks_first || close_requested) return true;
    close_requested = true;
    return false;
}

void reset_close_request() {
    close_asks_first = false;
    close_requested = false;
}

}  // namespace hw
