// hw/close_request.h -- the window's close button while the editor holds unsaved work: instead
// of ending the program from wherever it waits, the close becomes a request that the editor
// answers with its question, as it answers Alt+X.
#pragma once

namespace hw {

// Set by the editor while a close must ask first.
extern bool close_asks_first;
// Set by a backend when the window is closed while close_asks_first holds; the editor clears it.
extern bool close_requested;

// A backend's call when the user closes the window: true when the program must stop now (nothing
// to ask about, or a second close while the first is still waiting), false when the editor will
// ask.
bool close_window_asked();

// Back to the state at program start.
void reset_close_request();

}  // namespace hw
