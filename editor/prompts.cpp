// TEMPORARY STUB -- replaced by the real implementation.
#include "editor/prompts.h"
namespace editor {
char load_name[kNameBytes] = {};
char save_name[kNameBytes] = {};
void draw_frame_counter() {}
bool confirm(bool, int) { return false; }
int16_t read_file_name(char (&)[kNameBytes]) { return 1; }
void wait_any_key() {}
void error_beep() {}
void success_beep() {}
void beep(uint16_t, uint16_t) {}
void reset_prompts() {}
}
