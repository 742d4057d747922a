// editor/history.cpp -- snapshots of the sprite, shared frame by frame: a step keeps its own copy
// only of the frames it changed, so a hundred steps of a large sprite cost little more than it.
#include "editor/history.h"

#include <array>
#include <deque>
#include <memory>
#include <new>
#include <optional>
#include <unordered_set>

#include "editor/picture_view.h"
#include "gfx/canvas.h"
#include "hw/video.h"
#include "sprite/frame_table.h"

namespace editor {

namespace {

using Image = std::shared_ptr<const sprite::PixelBlock>;

struct Snapshot {
    int16_t frame_count = 1;
    int8_t current_frame = 0;
    std::array<sprite::FrameRecord, sprite::kSlotCount> records{};
    std::array<Image, sprite::kSlotCount> images{};
    hw::Palette palette{};
    // The picture frames are captured from, its view, and the background canvas (which holds
    // what the intro left while no picture is loaded).
    std::shared_ptr<const hw::Picture> picture;
    std::shared_ptr<const hw::Canvas> background;
    int16_t view_x = 0;
    int16_t view_y = 0;
    const char* what = "";  // the step that led from this state to the next one
};

// More than the hundred steps promised, so that a user who counts finds them all.
constexpr size_t kMaxSteps = 128;

std::deque<Snapshot> undo_stack;
std::deque<Snapshot> redo_stack;
std::optional<Snapshot> now;    // the state as last settled
std::optional<Snapshot> saved;  // the state as last saved or loaded
std::string name_of_sprite;
const char* noted = nullptr;  // the step noted since the last settle
ChangeScope noted_scope = ChangeScope::kRecords;
bool held_this_tick = false;
bool held_last_tick = false;
bool top_is_held = false;  // the step on top of undo_stack is a held move still going on
const char* step_name = "";
uint64_t generation = 0;
// sprite_unsaved()'s answer, until `now` or `saved` changes.
std::optional<bool> unsaved_answer;

bool same_block(const Image& kept, const sprite::PixelBlock& block) {
    if (!kept) return block.empty();
    return kept->size() == block.size() && std::equal(kept->begin(), kept->end(), block.begin());
}

bool same_picture(const Snapshot& s) {
    const hw::Canvas* canvas = gfx::background_canvas.get();
    const bool same_background = (!s.background || canvas == nullptr)
                                     ? !s.background && canvas == nullptr
                                     : *s.background == *canvas;
    return s.picture && s.picture->width == picture.width && s.picture->height == picture.height &&
           s.picture->pixels == picture.pixels && same_background && s.view_x == view_x &&
           s.view_y == view_y;
}

// The state in memory, sharing every image and the picture with `like` where they are the same.
Snapshot take(const Snapshot* like, ChangeScope scope) {
    Snapshot s;
    s.frame_count = sprite::frame_count;
    s.current_frame = sprite::current_frame;
    s.records = sprite::frame_records;
    s.palette = hw::current_palette;
    // The picture is copied only for a change that may have touched it, and kept only when it
    // did change.
    if (like != nullptr && (scope != ChangeScope::kPicture || same_picture(*like))) {
        s.picture = like->picture;
        s.background = like->background;
        s.view_x = like->view_x;
        s.view_y = like->view_y;
    } else {
        s.picture = std::make_shared<const hw::Picture>(picture);
        if (gfx::background_canvas) {
            s.background = std::make_shared<const hw::Canvas>(*gfx::background_canvas);
        }
        s.view_x = view_x;
        s.view_y = view_y;
    }
    for (size_t i = 0; i < s.images.size(); ++i) {
        const sprite::PixelBlock& block = sprite::frame_blocks[i];
        if (like != nullptr &&
            (scope == ChangeScope::kRecords || same_block(like->images[i], block))) {
            s.images[i] = like->images[i];
        } else if (!block.empty()) {
            s.images[i] = std::make_shared<const sprite::PixelBlock>(block);
        }
    }
    return s;
}

// Bytes of the pictures (and backgrounds) that the steps and the state now keep, each once.
size_t picture_bytes_kept() {
    std::unordered_set<const void*> counted;
    size_t total = 0;
    const auto count = [&](const Snapshot& s) {
        if (s.picture && counted.insert(s.picture.get()).second) total += s.picture->pixels.size();
        if (s.background && counted.insert(s.background.get()).second)
            total += s.background->size();
    };
    for (const Snapshot& s : undo_stack) count(s);
    for (const Snapshot& s : redo_stack) count(s);
    if (now) count(*now);
    return total;
}

bool same_sprite(const Snapshot& a, const Snapshot& b) {
    if (a.frame_count != b.frame_count || a.records != b.records || a.palette != b.palette) {
        return false;
    }
    for (size_t i = 0; i < a.images.size(); ++i) {
        if (a.images[i] == b.images[i]) continue;
        if (!a.images[i] || !b.images[i] || *a.images[i] != *b.images[i]) return false;
    }
    return true;
}

bool holds_images(const Snapshot& s) {
    for (const Image& image : s.images) {
        if (image) return true;
    }
    return false;
}

// Puts a snapshot back into memory: frames, palette (on display at once) and picture. False,
// with nothing changed, when memory for the frames cannot be had.
bool put_back(const Snapshot& s, const Snapshot& current) {
    std::array<sprite::PixelBlock, sprite::kSlotCount> blocks;
    try {
        for (size_t i = 0; i < blocks.size(); ++i) {
            if (!s.images[i]) continue;
            blocks[i] = sprite::new_block(s.images[i]->size());
            std::copy(s.images[i]->begin(), s.images[i]->end(), blocks[i].begin());
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (size_t i = 0; i < blocks.size(); ++i) sprite::frame_blocks[i].swap(blocks[i]);
    sprite::frame_records = s.records;
    sprite::frame_count = s.frame_count;
    sprite::current_frame = s.current_frame;
    if (sprite::current_frame >= sprite::frame_count) {
        sprite::current_frame = static_cast<int8_t>(sprite::frame_count - 1);
    }
    if (hw::current_palette != s.palette) {
        hw::current_palette = s.palette;
        hw::put_palette(hw::current_palette);
    }
    if (s.picture && s.picture != current.picture) {
        picture = *s.picture;
        view_x = s.view_x;
        view_y = s.view_y;
        if (s.background && gfx::background_canvas) *gfx::background_canvas = *s.background;
        show_view();
    }
    return true;
}

}  // namespace

// 512 MiB: eight of the largest pictures the editor opens.
size_t max_picture_bytes = size_t{512} << 20;

void note_change(const char* what, ChangeScope scope) {
    // The widest scope noted in a tick wins.
    if (noted == nullptr || scope > noted_scope) noted_scope = scope;
    noted = what;
}

void note_held_change(const char* what) {
    note_change(what, ChangeScope::kRecords);
    held_this_tick = true;
}

void end_held_change() {
    top_is_held = false;
}

void settle_changes() {
    const bool held = held_this_tick;
    const bool held_on = held && held_last_tick;
    if (noted == nullptr || !now) return;
    const char* what = noted;
    noted = nullptr;
    Snapshot next = take(&*now, noted_scope);
    next.what = "";
    if (same_sprite(next, *now) && next.picture == now->picture) {
        // Nothing changed; a move that stays put is still the same held move.
        now->current_frame = next.current_frame;
        return;
    }
    unsaved_answer.reset();
    ++generation;
    if (held_on && top_is_held && !undo_stack.empty()) {
        // The same keys are still down: this tick's part of the move joins its step.
        now = std::move(next);
        return;
    }
    now->what = what;
    undo_stack.push_back(std::move(*now));
    if (undo_stack.size() > kMaxSteps) undo_stack.pop_front();
    redo_stack.clear();
    now = std::move(next);
    top_is_held = held;
    while (!undo_stack.empty() && picture_bytes_kept() > max_picture_bytes) undo_stack.pop_front();
}

void end_tick_changes() {
    settle_changes();
    held_last_tick = held_this_tick;
    held_this_tick = false;
    if (!held_last_tick) top_is_held = false;
}

bool undo_step() {
    settle_changes();
    if (undo_stack.empty() || !now) return false;
    if (!put_back(undo_stack.back(), *now)) return false;
    unsaved_answer.reset();
    ++generation;
    Snapshot current = std::move(*now);
    now = std::move(undo_stack.back());
    undo_stack.pop_back();
    step_name = now->what;
    current.what = now->what;
    redo_stack.push_back(std::move(current));
    top_is_held = false;
    return true;
}

bool redo_step() {
    settle_changes();
    if (redo_stack.empty() || !now) return false;
    if (!put_back(redo_stack.back(), *now)) return false;
    unsaved_answer.reset();
    ++generation;
    Snapshot previous = std::move(*now);
    step_name = redo_stack.back().what;
    now = std::move(redo_stack.back());
    redo_stack.pop_back();
    now->what = "";
    undo_stack.push_back(std::move(previous));
    top_is_held = false;
    return true;
}

const char* last_step_name() {
    return step_name;
}

uint64_t history_generation() {
    return generation;
}

int undo_steps_available() {
    return static_cast<int>(undo_stack.size());
}

bool sprite_unsaved() {
    settle_changes();
    if (!now || !saved) return false;
    if (!unsaved_answer) unsaved_answer = holds_images(*now) && !same_sprite(*now, *saved);
    return *unsaved_answer;
}

void mark_saved(const std::string& name) {
    settle_changes();
    name_of_sprite = name;
    // A load noted as a step is settled first, so the loaded sprite is the state now.
    if (now) saved = *now;
    unsaved_answer.reset();
}

const std::string& sprite_name() {
    return name_of_sprite;
}

void set_sprite_name(const std::string& name) {
    name_of_sprite = name;
}

void start_history() {
    reset_history();
    now = take(nullptr, ChangeScope::kSprite);
    saved = now;
    unsaved_answer.reset();
    ++generation;
}

void reset_history() {
    undo_stack.clear();
    redo_stack.clear();
    now.reset();
    saved.reset();
    name_of_sprite.clear();
    noted = nullptr;
    noted_scope = ChangeScope::kRecords;
    held_this_tick = false;
    held_last_tick = false;
    top_is_held = false;
    step_name = "";
    unsaved_answer.reset();
}

}  // namespace editor
