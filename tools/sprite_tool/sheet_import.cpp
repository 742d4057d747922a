// tools/sprite_tool/sheet_import.cpp -- frames back from a sheet and its JSON description. The
// raw record fields are the truth; every derived field that is present must agree with them, so
// an edit that would be lost is refused instead.
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <limits>
#include <optional>
#include <random>

#include "tools/sprite_tool/sheet.h"

namespace sprite_tool {
namespace {

// The kinds of value a description's fields are asked to be.
enum class Kind { kBool, kObject, kArray };

bool is_kind(const Json& v, Kind kind) {
    switch (kind) {
        case Kind::kBool:
            return v.is_boolean();
        case Kind::kObject:
            return v.is_object();
        case Kind::kArray:
            return v.is_array();
    }
    return false;
}

const char* kind_name(Kind kind) {
    switch (kind) {
        case Kind::kBool:
            return "true or false";
        case Kind::kObject:
            return "an object";
        case Kind::kArray:
            return "an array";
    }
    return "a value";
}

// Names the value that was found, while the overload above names the kind that was wanted, so
// member can put both in one message, such as: "empty" is a string, not true or false.
const char* kind_name(const Json& v) {
    if (v.is_null()) return "null";
    if (v.is_boolean()) return "true or false";
    if (v.is_number()) return "a number";
    if (v.is_string()) return "a string";
    if (v.is_array()) return "an array";
    if (v.is_object()) return "an object";
    return "a value";
}

// The result is a reference, not a copy, so the description must outlive its use. The code relies
// on fail not returning, as `v` is dereferenced right after the null check.
const Json& member(const Json& object, const std::string& key, Kind kind,
                   const std::string& where) {
    const Json* v = json_find(object, key);
    if (v == nullptr) fail(where + ": missing \"" + key + "\"");
    if (!is_kind(*v, kind)) {
        fail(where + ": \"" + key + "\" is " + kind_name(*v) + ", not " + kind_name(kind));
    }
    return *v;
}

// The value of a number written whole that fits 64 bits with sign.
std::optional<int64_t> whole_value(const Json& v) {
    // Compared while still unsigned, so a value above 9223372036854775807 gives no result instead
    // of turning negative in the cast.
    if (v.is_number_unsigned()) {
        const auto u = v.get<uint64_t>();
        if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return std::nullopt;
        return static_cast<int64_t>(u);
    }
    if (v.is_number_integer()) return v.get<int64_t>();
    return std::nullopt;
}

// Both bounds are inclusive. Callers narrow the result to int or int16_t and count on these bounds
// for the value to survive the cast.
int64_t whole(const Json& v, const std::string& what, int64_t low, int64_t high) {
    const std::optional<int64_t> value = whole_value(v);
    if (!value) fail(what + " is not a whole number");
    if (*value < low || *value > high) {
        fail(what + " is " + std::to_string(*value) + ", outside " + std::to_string(low) + " to " +
             std::to_string(high));
    }
    return *value;
}

int64_t int_member(const Json& object, const std::string& key, const std::string& where,
                   int64_t low, int64_t high) {
    const Json* v = json_find(object, key);
    if (v == nullptr) fail(where + ": missing \"" + key + "\"");
    return whole(*v, where + ": \"" + key + "\"", low, high);
}

// The full int16_t range is the limit, so 40000 is refused with a message instead of wrapping to
// -25536 in the record.
int16_t int16_member(const Json& object, const std::string& key, const std::string& where) {
    return static_cast<int16_t>(int_member(object, key, where, std::numeric_limits<int16_t>::min(),
                                           std::numeric_limits<int16_t>::max()));
}

// An optional object whose whole-number members must equal `expected` (names and values).
void check_derived(const Json& frame, const std::string& key,
                   const std::vector<std::pair<std::string, int64_t>>& expected,
                   const std::string& where, const std::string& source) {
    const Json* v = json_find(frame, key);
    // An absent field passes, so a description may leave derived fields out. One that is present
    // must have all the expected members; further members are ignored.
    if (v == nullptr) return;
    if (!v->is_object()) fail(where + ": \"" + key + "\" is not an object");
    for (const auto& [name, value] : expected) {
        const Json* m = json_find(*v, name);
        // whole_value gives an empty optional for a string or a fraction, and that never equals a
        // number, so such a member counts as a disagreement too.
        if (m == nullptr || whole_value(*m) != value) {
            fail(where + ": \"" + key + "\" disagrees with " + source +
                 " (edit those; this field follows them)");
        }
    }
}

// Absence passes, but a present flag must be the boolean false; a 0 is refused just like true.
// cut_frame copies a cell as it stands, so a rotated or trimmed cell would come back as the wrong
// image.
void check_flag_false(const Json& frame, const std::string& key, const std::string& where) {
    const Json* v = json_find(frame, key);
    if (v == nullptr) return;
    if (!v->is_boolean() || v->get<bool>()) {
        fail(where + ": \"" + key + "\" must be false; cells are stored upright and whole");
    }
}

int sheet_scale(const Json& meta) {
    const Json* v = json_find(meta, "scale");
    if (v == nullptr) fail("meta: missing \"scale\"");
    // Other sheet tools write the scale as a string ("1"); take that too when it is whole.
    if (v->is_string()) {
        std::string error;
        // The string's content is parsed as a JSON text of its own and then meets the same range
        // check as a plain number: "2" passes, while "1.5" parses but is refused by whole.
        const std::optional<Json> parsed = parse_json(v->get_ref<const std::string&>(), error);
        if (!parsed) fail("meta: \"scale\" is not a whole number");
        return static_cast<int>(whole(*parsed, "meta: \"scale\"", 1, kMaxScale));
    }
    return static_cast<int>(whole(*v, "meta: \"scale\"", 1, kMaxScale));
}

// Reads the raw record fields, checks the cell against them and the sheet, then the derived
// fields, and copies pixels last. The order matters: the size checks bound the allocation, and the
// cell checks keep the copy loop inside the sheet. `scale` must be at least 1, because the loop
// divides by it.
SpriteFrame cut_frame(const IndexedImage& sheet, const Json& f, size_t index, int scale) {
    const std::string where = frame_name(index);
    if (!f.is_object()) fail(where + ": not an object");
    const bool empty = member(f, "empty", Kind::kBool, where).get<bool>();
    SpriteFrame frame;
    sprite::FrameRecord& r = frame.record;
    r.rx = int16_member(f, "rx", where);
    r.ry = int16_member(f, "ry", where);
    r.width = int16_member(f, "width", where);
    r.height = int16_member(f, "height", where);
    const Json& corners = member(f, "hitboxCorners", Kind::kObject, where);
    const std::string corner_where = where + ": hitboxCorners";
    r.hx1 = int16_member(corners, "hx1", corner_where);
    r.hy1 = int16_member(corners, "hy1", corner_where);
    r.hx2 = int16_member(corners, "hx2", corner_where);
    r.hy2 = int16_member(corners, "hy2", corner_where);
    // A frame without an image is one whose record has no pixels, as the sprite file holds it.
    if (empty && (r.width < 0 || r.height < 0 || (r.width > 0 && r.height > 0))) {
        fail(where + ": listed empty, but a frame of " + std::to_string(r.width) + " x " +
             std::to_string(r.height) + " has pixels");
    }
    // Sides that fit int16_t can still hold too many pixels together: 255 x 257 is 65535 and
    // passes, 256 x 256 is 65536 and does not.
    if (!empty && (r.width < 1 || r.height < 1 || int64_t{r.width} * r.height > 65535)) {
        fail(where + ": an image of " + std::to_string(r.width) + " x " + std::to_string(r.height) +
             " cannot be stored (sides from 1, at most 65535 pixels)");
    }

    const Json& cell_json = member(f, "frame", Kind::kObject, where);
    const std::string cell_where = where + ": frame";
    const int64_t x = int_member(cell_json, "x", cell_where, 0, kMaxImageSide);
    const int64_t y = int_member(cell_json, "y", cell_where, 0, kMaxImageSide);
    const int64_t w = int_member(cell_json, "w", cell_where, 0, kMaxImageSide);
    const int64_t h = int_member(cell_json, "h", cell_where, 0, kMaxImageSide);
    const int64_t s = scale;
    // A 16 x 8 frame at scale 2 needs a cell of exactly 32 x 16. For an empty frame the side that
    // is 0 makes the cell's side 0 as well, so the loop below copies nothing.
    if (w != r.width * s || h != r.height * s) {
        fail(where + ": its cell is " + std::to_string(w) + " x " + std::to_string(h) +
             " but the frame is " + std::to_string(r.width) + " x " + std::to_string(r.height) +
             " at scale " + std::to_string(s));
    }
    // All four values are already within 0 to kMaxImageSide, so the sums cannot overflow. Without
    // this check the row pointers below could run past the sheet's pixels. A cell may end exactly
    // at the edge, so x + w equal to the width is accepted.
    if (x + w > sheet.width || y + h > sheet.height) {
        fail(where + ": its cell (" + std::to_string(x) + ", " + std::to_string(y) + ", " +
             std::to_string(w) + " x " + std::to_string(h) + ") falls outside the " +
             std::to_string(sheet.width) + " x " + std::to_string(sheet.height) + " image");
    }
    check_flag_false(f, "rotated", where);
    check_flag_false(f, "trimmed", where);
    // w and h were matched to the record times the scale above, so comparing with them is
    // comparing with the raw width and height.
    check_derived(f, "sourceSize", {{"w", w}, {"h", h}}, where, "\"width\" and \"height\"");
    check_derived(f, "spriteSourceSize", {{"x", 0}, {"y", 0}, {"w", w}, {"h", h}}, where,
                  "\"width\" and \"height\"");
    check_derived(f, "anchor", {{"x", -int64_t{r.rx} * s}, {"y", -int64_t{r.ry} * s}}, where,
                  "\"rx\" and \"ry\"");
    check_derived(f, "hitbox",
                  {{"x", int64_t{r.hx1} * s},
                   {"y", int64_t{r.hy1} * s},
                   {"w", (int64_t{r.hx2} - r.hx1 + 1) * s},
                   {"h", (int64_t{r.hy2} - r.hy1 + 1) * s}},
                  where, "\"hitboxCorners\"");

    // Every scale x scale block must be one colour: anything else would be lost silently.
    const auto stride = static_cast<size_t>(sheet.width);
    const auto fw = static_cast<size_t>(r.width);
    const auto fh = static_cast<size_t>(r.height);
    const auto us = static_cast<size_t>(s);
    // For an empty frame the product is 0 and the vector stays empty, which is how layout, drawing
    // and description recognise a frame without an image.
    frame.pixels.resize(fw * fh);
    for (size_t py = 0; py < static_cast<size_t>(h); ++py) {
        const uint8_t* row =
            sheet.pixels.data() + (static_cast<size_t>(y) + py) * stride + static_cast<size_t>(x);
        for (size_t px = 0; px < static_cast<size_t>(w); ++px) {
            // The frame pixel whose block this sheet pixel lies in. At scale 2 in a frame 8 wide,
            // cell pixel (5, 3) gives (3 / 2) * 8 + 5 / 2 = 10, which is column 2 of row 1.
            uint8_t& target = frame.pixels[(py / us) * fw + px / us];
            // The loops reach a block's top-left pixel before the rest of the block, so that pixel
            // sets the value and the others are compared with it. At scale 1 each pixel is its own
            // block and nothing is compared.
            if (py % us == 0 && px % us == 0) {
                target = row[px];
            } else if (row[px] != target) {
                fail(where + ": its cell is not a clean " + std::to_string(s) +
                     "x enlargement (pixel " + std::to_string(x + static_cast<int64_t>(px)) + ", " +
                     std::to_string(y + static_cast<int64_t>(py)) + " differs)");
            }
        }
    }
    return frame;
}

}  // namespace

// Settles the facts that hold for the whole sheet first, since cut_frame depends on the scale, and
// then cuts the frames in array order; a frame's position in the array is its index in the sprite
// and its name in errors. The first mismatch ends the import. Export stamps are not compared here.
Sprite sprite_from_sheet(const IndexedImage& sheet, const Json& description) {
    if (!description.is_object()) fail("the JSON is not an object");
    const Json& frames = member(description, "frames", Kind::kArray, "the JSON");
    const Json& meta = member(description, "meta", Kind::kObject, "the JSON");
    const int scale = sheet_scale(meta);
    const Json& size = member(meta, "size", Kind::kObject, "meta");
    const int64_t w = int_member(size, "w", "meta: size", 1, kMaxImageSide);
    const int64_t h = int_member(size, "h", "meta: size", 1, kMaxImageSide);
    // Cell positions only make sense on an image of the described size; a sheet that was resized
    // or cropped afterwards would be cut in the wrong places.
    if (w != sheet.width || h != sheet.height) {
        fail("the JSON describes a " + std::to_string(w) + " x " + std::to_string(h) +
             " sheet but the image is " + std::to_string(sheet.width) + " x " +
             std::to_string(sheet.height));
    }
    if (frames.empty() || frames.size() > static_cast<size_t>(sprite::kSlotCount)) {
        fail("the JSON lists " + std::to_string(frames.size()) + " frames; a sprite holds 1 to " +
             std::to_string(sprite::kSlotCount));
    }
    // This count is optional, but when present it catches a list that was shortened or extended
    // without it.
    if (const Json* count = json_find(meta, "frameCount"); count != nullptr) {
        const int64_t n = whole(*count, "meta: \"frameCount\"", 0, sprite::kSlotCount);
        if (n != static_cast<int64_t>(frames.size())) {
            fail("meta: \"frameCount\" is " + std::to_string(n) + " but " +
                 std::to_string(frames.size()) + " frames are listed");
        }
    }
    Sprite sprite;
    for (size_t i = 0; i < frames.size(); ++i) {
        sprite.frames.push_back(cut_frame(sheet, frames[i], i, scale));
    }
    return sprite;
}

// Joins the UTC time, to the second, and two random draws of eight hex digits each. With a
// four-digit year that is 16 characters, a dash and 16 digits, 33 in all, which fits the buffer of
// 64. If the time cannot be converted, the stamp is just the dash and the random part.
std::string new_export_stamp() {
    char when[32] = "";
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    if (gmtime_r(&now, &utc) != nullptr) std::strftime(when, sizeof when, "%Y%m%dT%H%M%SZ", &utc);
    std::random_device random;
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%s-%08x%08x", when, random(), random());
    return stamp;
}

// A missing meta, a missing stamp and a stamp that is not a string all give the same empty result,
// so a caller cannot tell these cases apart.
std::string description_stamp(const Json& description) {
    const Json* meta = json_find(description, "meta");
    const Json* stamp = meta != nullptr ? json_find(*meta, "exportStamp") : nullptr;
    return stamp != nullptr && stamp->is_string() ? stamp->get<std::string>() : std::string();
}

}  // namespace sprite_tool
