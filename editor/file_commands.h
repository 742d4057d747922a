// editor/file_commands.h -- the capture-mode commands that ask for a file name: S, L, F3, F5, F6.
#pragma once

namespace editor {

void save_sprite_command();   // S
void load_sprite_command();   // L
void load_pcx_command();      // F3
void save_palette_command();  // F5
void load_palette_command();  // F6

}  // namespace editor
