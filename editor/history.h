// editor/history.h -- the steps of the sprite's changes (undo and redo) and whether it has
// changed since it was last saved or loaded.
//
// Whoever changes the sprite (frames, records, the frame count, the palette) or the picture
// frames are captured from calls note_change() before or after the change, in the same tick; the
// mode loop calls settle_changes() after every tick, which records one step when something did
// change (nothing when the change did not happen, as after an N). A change made over many ticks
// while keys stay down (a held move) calls note_held_change() on each of those ticks instead:
// it becomes one step.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace editor {

// How much a change may have touched: kRecords for one that changes only records (a move), so
// that the pixels are not compared; kPicture for one that may change the picture frames are
// captured from too (F3, a colour made transparent), which is only then compared and kept.
enum class ChangeScope : uint8_t { kRecords, kSprite, kPicture };

// `what` names the step in the undo and redo messages ("Capture", "Delete frame"); a literal.
void note_change(const char* what, ChangeScope scope = ChangeScope::kSprite);
void note_held_change(const char* what);
// The held move going on ends here, though its ticks may follow on: the next change is a step of
// its own (a new drag that began in the tick after the last one ended).
void end_held_change();
// Records the step noted since the last call, when the sprite or the picture really changed.
void settle_changes();
// The mode loop's call after every tick: settle_changes(), and a held move whose keys were not
// down in this tick has ended.
void end_tick_changes();

// The most bytes of pictures the steps keep, each picture counted once: past it the oldest steps
// go, so that loads of large pictures cannot take all memory. Tests lower it.
extern size_t max_picture_bytes;

// Back one step / forward one step: true when there was one (the screen then shows it).
bool undo_step();
bool redo_step();
// The name of the step undo_step() or redo_step() last went over.
const char* last_step_name();
// A number that changes whenever the state in memory becomes another (a step, a part of a held
// move, an undo, a redo).
uint64_t history_generation();
// Steps that undo_step() can take now.
int undo_steps_available();

// True while the sprite holds work that differs from what was last saved or loaded (a sprite
// with no frame image holds none).
bool sprite_unsaved();
// What is in memory now is what was saved or loaded as `name` (the sprite's own file from now).
void mark_saved(const std::string& name);
// The name the sprite was last saved or loaded as; empty before either.
const std::string& sprite_name();
// The same, kept after a restore from a recovery copy (which is unsaved).
void set_sprite_name(const std::string& name);

// The state after start-up is the first of the history and counts as saved.
void start_history();
// Back to the state at program start (no history).
void reset_history();

}  // namespace editor
