// editor/cut_save_command.h -- at start, after the intro and before any other question: each
// save that was cut short (by the editor or the sprite tool) is offered to be finished or undone.
#pragma once

namespace editor {

// For each save cut short: "Save cut short! : <name>" and "Finish it?(Y/N)". Y writes the new
// content into the file, N puts the old one back, each with its message; ESC leaves both for
// the next start. A file that changed since the cut is never written: the copies' folder is
// shown instead, and Y forgets the record.
void offer_cut_saves();

}  // namespace editor
