// hw/written_rows.cpp -- the rows written since the copies and the window last looked.
#include "hw/written_rows.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "hw/video.h"

namespace hw {

namespace {

// A destination, the source it was last copied from, and the rows written in either since.
struct CopyPair {
    const Canvas* destination = nullptr;
    const Canvas* source = nullptr;
    Rows differ;
};

// The editor keeps two pairs equal frame after frame: the work canvas and the background it is
// rebuilt from, display memory and the work canvas presented to it.
constexpr std::size_t kPairs = 4;
std::array<CopyPair, kPairs> pairs{};
std::size_t next_claim = 0;
Rows screen_rows = Rows().set();

void note(const Canvas& canvas, const Rows& rows) {
    for (CopyPair& pair : pairs) {
        if (pair.destination == &canvas || pair.source == &canvas) pair.differ |= rows;
    }
    if (&canvas == &screen) screen_rows |= rows;
}

// Rows in which `destination` may differ from `source`: all of them unless the pair was copied
// before, and since then only those noted in either.
Rows rows_to_copy(const Canvas& destination, const Canvas& source) {
    for (const CopyPair& pair : pairs) {
        if (pair.destination == &destination && pair.source == &source) return pair.differ;
    }
    return Rows().set();
}

// `destination` now equals `source`, after the copy wrote `written` rows of it.
void note_copied(const Canvas& destination, const Canvas& source, const Rows& written) {
    note(destination, written);
    for (CopyPair& pair : pairs) {
        if (pair.destination == &destination && pair.source == &source) {
            pair.differ.reset();
            return;
        }
    }
    CopyPair& claimed = pairs[next_claim];
    next_claim = (next_claim + 1) % kPairs;
    claimed = {&destination, &source, Rows()};
}

}  // namespace

void note_rows_written(const Canvas& canvas, int first_row, int row_count) {
    const int first = first_row < 0 ? 0 : first_row;
    const int end = first_row + row_count > kScreenHeight ? kScreenHeight : first_row + row_count;
    if (first >= end) return;
    // Every text cell and shape notes its rows: a band made by two shifts, not row by row.
    Rows rows = Rows().set() >> static_cast<std::size_t>(kScreenHeight - (end - first));
    rows <<= static_cast<std::size_t>(first);
    note(canvas, rows);
}

void note_canvas_written(const Canvas& canvas) {
    note(canvas, Rows().set());
}

void copy_tracked(Canvas& destination, RolePlane* to, const Canvas& source, const RolePlane* from) {
    const Rows rows = rows_to_copy(destination, source);
    if (rows.all()) {
        destination = source;
        if (to != nullptr) {
            if (from != nullptr) {
                *to = *from;
            } else {
                clear_roles(*to);
            }
        }
        note_copied(destination, source, rows);
        return;
    }
    static constexpr std::array<Role, kScreenWidth> kNoRoles{};
    Rows written;
    for (std::size_t row = 0; row < rows.size(); ++row) {
        if (!rows.test(row)) continue;
        const std::size_t start = row * kScreenWidth;
        uint8_t* pixels = destination.data() + start;
        const uint8_t* wanted = source.data() + start;
        Role* roles = to != nullptr ? to->data() + start : nullptr;
        const Role* wanted_roles = from != nullptr ? from->data() + start : kNoRoles.data();
        const bool same = std::memcmp(pixels, wanted, kScreenWidth) == 0 &&
                          (roles == nullptr || std::memcmp(roles, wanted_roles, kScreenWidth) == 0);
        if (same) continue;
        std::memcpy(pixels, wanted, kScreenWidth);
        if (roles != nullptr) std::memcpy(roles, wanted_roles, kScreenWidth);
        written.set(row);
    }
    note_copied(destination, source, written);
    if (checking_rows()) {
        const bool roles_match =
            to == nullptr ||
            (from != nullptr ? *to == *from : std::all_of(to->begin(), to->end(), [](Role role) {
                return role == Role::kNone;
            }));
        if (destination != source || !roles_match) report_unnoted_write("a copied picture");
    }
}

const Rows& screen_rows_written() {
    return screen_rows;
}

void note_screen_seen() {
    screen_rows.reset();
}

void forget_copies() {
    pairs = {};
    next_claim = 0;
    screen_rows.set();
}

bool checking_rows() {
    const char* value = std::getenv("FERNLEAF_CHECK_ROWS");
    return value != nullptr && std::strcmp(value, "1") == 0;
}

void report_unnoted_write(const char* where) {
    std::fprintf(stderr, "written rows: %s changed in a row nobody said was written\n", where);
    std::abort();
}

}  // namespace hw
