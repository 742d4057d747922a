// TEMPORARY STUB -- replaced by the real implementation.
#include "hw/text.h"
namespace hw {
int16_t text_column = 1;
int16_t text_row = 1;
void move_text_cursor(int16_t, int16_t) {}
void print_text(const char*, ...) {}
void reset_text() {}
}
