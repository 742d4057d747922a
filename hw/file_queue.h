// hw/file_queue.h -- files handed to the program from outside: named on the command line or
// dropped on the window. The backend queues them (drops at its idle points); the editor takes
// them, in order, at the start of its next tick.
#pragma once

#include <optional>
#include <string>

namespace hw {

// Adds `path` (as given: absolute, or relative to the current folder) at the end of the queue.
void queue_file(std::string path);
// The oldest file waiting, taken off the queue; nothing when none waits.
std::optional<std::string> take_queued_file();
// Whether a file waits.
bool file_queued();

// Empties the queue (program start).
void reset_file_queue();

}  // namespace hw
