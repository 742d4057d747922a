// editor/recovery.cpp -- when the copy of unsaved work is written, removed and offered.
#include "editor/recovery.h"

#include <optional>
#include <vector>

#include "editor/history.h"
#include "editor/prompts.h"
#include "files/palette_file.h"
#include "files/recovery_files.h"
#include "files/sprite_file.h"
#include "hw/clock.h"
#include "hw/text.h"
#include "hw/video.h"

namespace editor {

namespace {

constexpr uint32_t kMinTicksBetweenCopies = 2 * 256;  // 2 s of the 256 Hz clock

std::optional<files::RecoveryRun> own_run;
bool have_copy = false;
uint64_t copied_generation = 0;
uint32_t copied_at = 0;

bool write_copy() {
    if (!own_run) return false;
    // Frames without pixels go as their records: the copy is of the work as it is. Written
    // straight from the frames, with no second copy of them in memory.
    std::vector<uint8_t> heads;
    const auto sprite = files::sprite_file_pieces(heads, true);
    if (sprite.empty()) return false;
    if (!files::write_recovery_copy(*own_run, sprite, hw::current_palette, sprite_name())) {
        return false;
    }
    have_copy = true;
    copied_generation = history_generation();
    copied_at = hw::tick_count();
    return true;
}

}  // namespace

void start_recovery() {
    reset_recovery();
    own_run = files::start_recovery_run();
}

void offer_recovery() {
    if (!own_run) return;
    files::RecoveryCopy copy;
    std::optional<files::RecoveryRun> left = files::take_left_copy(copy);
    if (!left) return;
    clear_answer_latches();
    hw::move_text_cursor(5, 13);
    hw::print_text("Restore unsaved sprite?(Y/N)");
    const Answer answer = ask_yes_no_cancel();
    if (answer == Answer::kCancel) return;  // kept, for the next start
    if (answer == Answer::kYes) {
        note_change("Restore");
        if (files::decode_sprite(copy.sprite) != 0) {
            // Not a sprite any more: nothing to bring back, and nothing to keep.
            error_beep();
        } else {
            files::apply_palette_bytes(copy.palette, hw::current_palette);
            hw::put_palette(hw::current_palette);
            set_sprite_name(copy.name);
            success_beep();
        }
        settle_changes();
    }
    files::remove_recovery_copy(*left, true);
}

void keep_recovery_copy() {
    if (!own_run) return;
    if (!sprite_unsaved()) {
        if (have_copy) files::remove_recovery_copy(*own_run, false);
        have_copy = false;
        return;
    }
    if (have_copy && copied_generation == history_generation()) return;
    if (have_copy && hw::tick_count() - copied_at < kMinTicksBetweenCopies) return;
    write_copy();
}

void end_recovery(bool ended) {
    if (!own_run) return;
    if (ended) {
        files::remove_recovery_copy(*own_run, true);
    } else if (sprite_unsaved()) {
        if (!have_copy || copied_generation != history_generation()) write_copy();
    } else if (have_copy) {
        files::remove_recovery_copy(*own_run, false);
    }
    own_run.reset();
    have_copy = false;
}

void reset_recovery() {
    own_run.reset();
    have_copy = false;
    copied_generation = 0;
    copied_at = 0;
}

}  // namespace editor
