// files/recovery_files.h -- the copies of unsaved work kept for a run that does not end normally
// (killed, crashed, the machine stopped). They live in recovery_folder(), a folder of the user's
// own (mode 0700). In it every running editor has RUN.lock, locked (flock) for as long as that
// editor runs, and, while its sprite has unsaved changes, RUN.spr (the sprite file), RUN.pal (the
// palette on display) and RUN.name (the name the sprite was last saved or loaded as), each
// readable by the user only. A copy whose lock nobody holds was left by a run that did not end.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "files/file_io.h"

namespace files {

// $XDG_STATE_HOME/fernleaf-spriter/recovery, by default ~/.local/state/fernleaf-spriter/recovery;
// empty when no home folder is known.
std::string recovery_folder();

// One run's place in the folder: its name and its lock, held while the record lives.
struct RecoveryRun {
    FileHandle folder;
    FileHandle lock;
    std::string id;    // RUN
    std::string path;  // the folder's name: recovery_folder(), or a fallback (files/file_io.h)
};

// What a copy holds.
struct RecoveryCopy {
    std::vector<uint8_t> sprite;
    std::vector<uint8_t> palette;
    std::string name;
};

// A new run's record in the folder (made where missing), its lock taken; where that folder cannot
// be used (another user's link, say), in fallback_state_folder("recovery"). Nothing when no
// folder can be had.
std::optional<RecoveryRun> start_recovery_run();
// The run's copy, written through the safe save, all three files or none.
// `sprite` is the sprite file in pieces (files/sprite_file.h).
bool write_recovery_copy(const RecoveryRun& run, std::span<const std::span<const uint8_t>> sprite,
                         std::span<const uint8_t> palette, const std::string& name);
// Removes the run's copy; with `lock_too`, its lock file as well (the run is over).
void remove_recovery_copy(const RecoveryRun& run, bool lock_too);
// The newest copy that no running editor holds (in the recovery folder, else in the fallbacks),
// its lock now taken by the caller, and what it holds in `copy`. Nothing when there is none.
std::optional<RecoveryRun> take_left_copy(RecoveryCopy& copy);

}  // namespace files
