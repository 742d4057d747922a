// editor/file_commands.h -- the commands of both modes that ask for a file name (S, L, F3, F5,
// F6), and the loads of L, F3 and F6 once a name is known, which files from outside go through
// too.
#pragma once

#include <cstdint>
#include <span>

namespace editor {

enum class CommandScreen : uint8_t { kCaptureMode, kEditMode };
// Runs the commands whose keys are down or latched (S and L held; F3, F5 and F6 pressed, each
// latch cleared as its command starts), over the screen of the mode given.
void file_command_keys(CommandScreen screen);
// Wipes a command's prompt and messages: capture mode's picture, or edit mode's screen while
// edit mode runs the command, presented.
void redraw_command_screen();

// S; true when the sprite was saved. With `keep_name` the name in save_name is typed already.
bool save_sprite_command(bool keep_name = false);
void load_sprite_command();   // L
void load_pcx_command();      // F3
void save_palette_command();  // F5
void load_palette_command();  // F6

// What each command does with the name it read: `path` is the file opened, `shown` the name its
// messages give.
void open_picture(const char* path, const char* shown);  // F3
void open_sprite(const char* path, const char* shown);   // L
void open_palette(const char* path, const char* shown);  // F6

// Whether F3's load takes these bytes (a whole file) for a picture.
bool is_picture(std::span<const uint8_t> bytes);

}  // namespace editor
