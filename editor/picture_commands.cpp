// TEMPORARY STUB -- replaced by the real implementation.
#include "editor/file_commands.h"
namespace editor {
void load_pcx_command() {}
void save_palette_command() {}
void load_palette_command() {}
}
