// hw/file_queue.cpp -- the queue of files from the command line and from drops.
#include "hw/file_queue.h"

#include <deque>
#include <utility>

namespace hw {

namespace {

// Paths in the order they arrived.
std::deque<std::string> queued;

}  // namespace

void queue_file(std::string path) {
    queued.push_back(std::move(path));
}

std::optional<std::string> take_queued_file() {
    if (queued.empty()) return std::nullopt;
    std::string path = std::move(queued.front());
    queued.pop_front();
    return path;
}

bool file_queued() {
    return !queued.empty();
}

void reset_file_queue() {
    queued.clear();
}

}  // namespace hw
