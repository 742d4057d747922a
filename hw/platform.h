// hw/platform.h -- what a backend supplies. Each backend (platform/sdl, platform/headless)
// implements every function here; the executable links exactly one. Nothing above hw/ calls
// these directly.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "hw/file_notices.h"
#include "hw/picture_decoder.h"
#include "hw/video.h"

namespace hw {

inline constexpr uint64_t kNoWake = UINT64_MAX;

// Thrown from platform_idle() when the run must end from wherever it waits: the window was
// closed, a signal arrived, or the headless script ran out. `shutdown` says whether the
// program's own shutdown (banner included) runs before the process exits with `exit_status`.
struct ProgramStop {
    int exit_status;
    bool shutdown;
};

// The program's name as its messages begin with it.
const char* platform_program_name();

inline constexpr int kStartProgram = -1;
// Reads the command line: the backend's own options, then the files to open after the intro,
// appended to `files` in order. kStartProgram when the program may start; otherwise the exit
// status to end with at once: 0 after --help or --version (their text is on standard output),
// otherwise a message is on standard error.
int platform_read_command_line(int argc, char** argv, std::vector<std::string>& files);
// Prepares the backend for the command line read last (the window opens here). 0 when the
// program may run; otherwise the exit status to end with (a message is on standard error).
int platform_open();
// Ends the backend after the program has finished (shots flushed, window closed). 0, or the
// exit status that a failure found only now calls for (what the run wrote could not be kept).
int platform_close();

// Monotonic time in microseconds since platform_open().
uint64_t platform_now_us();
// Called by every waiting loop on each pass, and by nothing else. Delivers due key events
// (through deliver_key) and dropped files (through queue_file), refreshes the display, and may wait
// until `wake_at_us` (backend time) or until an event arrives, whichever is first. May throw
// ProgramStop.
void platform_idle(uint64_t wake_at_us);
// Backend time at which the vertical retrace that a wait beginning at `now` ends on starts; `now`
// itself when it may start at once. With `going_on_will_do` a retrace already going on counts
// (the DAC's burst), otherwise a new one must begin (wait_retrace). vga_retrace_start
// (hw/video.h) is the VGA's own steady 70 Hz.
uint64_t platform_retrace_start(uint64_t now, bool going_on_will_do);

// Notes of what the program did, for the display and the trace.
void platform_video_mode(uint16_t mode);
void platform_palette_loaded();
void platform_presented();
void platform_text(int col, int row, std::string_view text);
// hz 0 = silence.
void platform_tone(uint16_t hz);
// The window's title (the page's title and the line above its canvas); display only.
void platform_set_title(const std::string& title);
// The program's standard output (the farewell banner).
void platform_stdout(std::string_view text);

// Decodes a picture of the common formats (see hw/picture_decoder.h); false when it cannot.
bool platform_decode_picture(const PictureSource& source, const char* kind,
                             DecodedPicture& picture);

// After a save wrote `path` whole: true once the file lasts as the platform keeps files (on the
// desktop, the disk has it already).
bool platform_keep_saved_file(const char* path);
// How a load of `path` ended (the text of the editor's message, if any, was printed just before).
void platform_file_opened(const char* path, FileOutcome outcome);

}  // namespace hw
