// platform/web/web_page.h -- what the web backend's files share: the page's canvas that shows
// display memory and the Web Audio tone. The JavaScript side lives in web_page.js.
#pragma once

#include <cstdint>

namespace web {

// Shows display memory through the DAC on the page's canvas when either (or the video mode)
// changed since the last refresh; at most 70 times a second, as mode 0x13 refreshes. True while
// a change waits for its turn to be shown.
bool refresh_display(uint64_t now_us);
// The next refresh draws whatever is there (after start-up).
void request_redraw();

}  // namespace web
