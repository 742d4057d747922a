// editor/prompts.h -- the small interactions the commands share: frame counter, Y/N question,
// file-name prompt, wait for any key, beeps.
#pragma once

#include <cstdint>

namespace editor {

inline constexpr int kNameBytes = 20;  // 19 characters and the terminating 0
inline constexpr int kNoLatch = -1;

// Name buffers: L, F3 and F6 type into load_name; S and F5 into save_name.
extern char load_name[kNameBytes];
extern char save_name[kNameBytes];

// "%d/%d Frame" with current_frame + 1 and frame_count at column 30, row 1.
void draw_frame_counter();
// Space, O, = and - pressed while a question or the help was open: dropped when it closes, so
// that they start no play, onion skin or speed change after it.
void drop_play_presses();
// Waits for Y (true) or N (false) on the key latches. With `clear_first` the Y, N and ESC
// latches are cleared before waiting; on N, `extra_latch` (a scan code, or kNoLatch) is cleared
// with N and ESC. Either answer drops the play presses.
bool confirm(bool clear_first, int extra_latch);
// " -> " at column 16, row 14, then the typed name from column 20. 0 when ENTER accepted a name,
// 1 when ESC cancelled. With `keep_name`, the name already in the buffer is shown and typing goes
// on after it (ENTER takes it as it is).
int16_t read_file_name(char (&buffer)[kNameBytes], bool keep_name = false);
enum class Answer : uint8_t { kYes, kNo, kCancel };
// Clears the Y, N and ESC latches: a question calls it before it shows, so that an answer given
// while it is drawn and beeps counts, and one left from before does not.
void clear_answer_latches();
// Waits for Y, N or ESC on the key latches.
Answer ask_yes_no_cancel();
// Waits for any key that types a key word.
void wait_any_key();
// 1000 Hz 50 ms, silence 50 ms, 1000 Hz 50 ms.
void error_beep();
// 2000 Hz 50 ms.
void success_beep();
// One tone of `hz` for `ms`.
void beep(uint16_t hz, uint16_t ms);

// Back to the state at program start (name buffers cleared).
void reset_prompts();

}  // namespace editor
