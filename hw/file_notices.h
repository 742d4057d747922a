// hw/file_notices.h -- what the editor tells the machine about its files: a save to be made
// lasting where the platform keeps files elsewhere (the web page keeps them in the browser and
// offers them as downloads), and how a load ended, for a platform that reports it beside the
// screen. The desktop backends keep a saved file on the disk already and report nothing.
#pragma once

#include <cstdint>

namespace hw {

enum class FileOutcome : uint8_t { kLoaded, kReduced, kRefused };

// After a save wrote `path` whole: true once the platform keeps it; false when it could not, and
// the save has then failed.
bool keep_saved_file(const char* path);

// A load of `path` ended so; called right after the editor's message about it, if any.
void note_file_opened(const char* path, FileOutcome outcome);

}  // namespace hw
