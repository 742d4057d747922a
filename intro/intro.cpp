// TEMPORARY STUB -- replaced by the real implementation.
#include "intro/intro.h"
namespace intro {
void run_intro() {}
}
