// editor/recovery.h -- a copy of unsaved work kept while the editor runs, so that a crash, a kill
// or a machine that stops loses at most the last seconds; offered again at the next start.
#pragma once

namespace editor {

// This run's lock in the recovery folder (start-up, after the intro's history starts).
void start_recovery();
// A copy left by a run that did not end: "Restore unsaved sprite?(Y/N)". Y loads it (frames,
// palette and name; unsaved), N removes it, ESC leaves it for another time.
void offer_recovery();
// After every tick: while the sprite has unsaved changes, the copy is written when it is older
// than they are, at most every 2 s; once nothing is unsaved, it is removed.
void keep_recovery_copy();
// The run is over. `ended` (Alt+X, the window closed after its question): the copy and the lock
// go. Otherwise (a signal, the runner's script running out) the copy is brought up to date and
// stays for the next start.
void end_recovery(bool ended);
// Back to the state at program start (the lock let go, nothing removed).
void reset_recovery();

}  // namespace editor
