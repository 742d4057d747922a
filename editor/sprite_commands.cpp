// TEMPORARY STUB -- replaced by the real implementation.
#include "editor/file_commands.h"
namespace editor {
void save_sprite_command() {}
void load_sprite_command() {}
}
