// hw/file_notices.cpp -- the editor's file notices, passed to the platform.
#include "hw/file_notices.h"

#include "hw/platform.h"

namespace hw {

bool keep_saved_file(const char* path) {
    return path != nullptr && platform_keep_saved_file(path);
}

void note_file_opened(const char* path, FileOutcome outcome) {
    if (path != nullptr) platform_file_opened(path, outcome);
}

}  // namespace hw
