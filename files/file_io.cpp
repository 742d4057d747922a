// TEMPORARY STUB -- replaced by the real implementation.
#include "files/file_io.h"
namespace files {
std::optional<SaveStep> injected_save_failure;
std::optional<std::vector<uint8_t>> read_whole_file(const char*, size_t) { return std::nullopt; }
bool replace_file(const char*, std::span<const uint8_t>) { return false; }
}
