// TEMPORARY STUB -- replaced by the real implementation.
#include "editor/help.h"
namespace editor {
void show_help() {}
void draw_help_page(int) {}
}
