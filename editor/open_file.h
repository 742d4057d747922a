// editor/open_file.h -- files from outside the prompts (named on the command line, dropped on the
// window): recognised by their content and opened as the command for their kind opens a name.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace editor {

enum class FileKind : uint8_t { kPicture, kSprite, kPalette };

// What the file holds, judged from its bytes, never its name: a sprite file by its magic, a
// palette file by its 768 bytes of 6-bit values, a picture by F3's reader. Nothing, with the
// reason in `why`, for a file that cannot be read or is none of these.
std::optional<FileKind> recognise_file(const std::string& path, std::string& why);

// Opens the file as F3, L or F6 would open it typed at their prompt, with their messages and
// beeps. A name that fits the prompt's buffer is left there as if typed; a longer one shows in
// the messages by its last part. A file that is none of the kinds gets the error beep, a line
// naming it and the wait for a key.
void open_file(const std::string& path);

// Opens the oldest file waiting in the queue. The mode loop calls it after each tick that stays in
// its mode, so a file never interrupts a prompt, a question or a help page, and the next file
// waits for a tick that redraws the screen over the messages of this one.
void open_queued_file();

}  // namespace editor
