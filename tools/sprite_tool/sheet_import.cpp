// tools/sprite_tool/sheet_import.cpp -- frames back from a sheet and its JSON description. The
// raw record fields are the truth; every derived field that is present must agree with them, so
// an edit that would be lost is refused instead.
#include <cstdint>
#include <limits>

#include "tools/sprite_tool/sheet.h"

namespace sprite_tool {
namespace {

const char* kind_name(JsonValue::Kind kind) {
    switch (kind) {
        case JsonValue::kNull:
            return "null";
        case JsonValue::kBool:
            return "true or false";
        case JsonValue::kNumber:
            return "a number";
        case JsonValue::kString:
            return "a string";
        case JsonValue::kArray:
            return "an array";
        case JsonValue::kObject:
            return "an object";
    }
    return "a value";
}

const JsonValue& member(const JsonValue& object, const std::string& key, JsonValue::Kind kind,
                        const std::string& where) {
    const JsonValue* v = json_find(object, key);
    if (v == nullptr) fail(where + ": missing \"" + key + "\"");
    if (v->kind != kind) {
        fail(where + ": \"" + key + "\" is " + kind_name(v->kind) + ", not " + kind_name(kind));
    }
    return *v;
}

int64_t whole(const JsonValue& v, const std::string& what, int64_t low, int64_t high) {
    if (v.kind != JsonValue::kNumber || !v.integer) fail(what + " is not a whole number");
    if (*v.integer < low || *v.integer > high) {
        fail(what + " is " + std::to_string(*v.integer) + ", outside " + std::to_string(low) +
             " to " + std::to_string(high));
    }
    return *v.integer;
}

int64_t int_member(const JsonValue& object, const std::string& key, const std::string& where,
                   int64_t low, int64_t high) {
    const JsonValue* v = json_find(object, key);
    if (v == nullptr) fail(where + ": missing \"" + key + "\"");
    return whole(*v, where + ": \"" + key + "\"", low, high);
}

int16_t int16_member(const JsonValue& object, const std::string& key, const std::string& where) {
    return static_cast<int16_t>(int_member(object, key, where, std::numeric_limits<int16_t>::min(),
                                           std::numeric_limits<int16_t>::max()));
}

// An optional object whose whole-number members must equal `expected` (names and values).
void check_derived(const JsonValue& frame, const std::string& key,
                   const std::vector<std::pair<std::string, int64_t>>& expected,
                   const std::string& where, const std::string& source) {
    const JsonValue* v = json_find(frame, key);
    if (v == nullptr) return;
    if (v->kind != JsonValue::kObject) fail(where + ": \"" + key + "\" is not an object");
    for (const auto& [name, value] : expected) {
        const JsonValue* m = json_find(*v, name);
        if (m == nullptr || m->kind != JsonValue::kNumber || !m->integer || *m->integer != value) {
            fail(where + ": \"" + key + "\" disagrees with " + source +
                 " (edit those; this field follows them)");
        }
    }
}

void check_flag_false(const JsonValue& frame, const std::string& key, const std::string& where) {
    const JsonValue* v = json_find(frame, key);
    if (v == nullptr) return;
    if (v->kind != JsonValue::kBool || v->boolean) {
        fail(where + ": \"" + key + "\" must be false; cells are stored upright and whole");
    }
}

int sheet_scale(const JsonValue& meta) {
    const JsonValue* v = json_find(meta, "scale");
    if (v == nullptr) fail("meta: missing \"scale\"");
    // Other sheet tools write the scale as a string ("1"); take that too when it is whole.
    if (v->kind == JsonValue::kString) {
        std::string error;
        const std::optional<JsonValue> parsed = parse_json(v->text, error);
        if (!parsed) fail("meta: \"scale\" is not a whole number");
        return static_cast<int>(whole(*parsed, "meta: \"scale\"", 1, kMaxScale));
    }
    return static_cast<int>(whole(*v, "meta: \"scale\"", 1, kMaxScale));
}

SpriteFrame cut_frame(const IndexedImage& sheet, const JsonValue& f, size_t index, int scale) {
    const std::string where = frame_name(index);
    if (f.kind != JsonValue::kObject) fail(where + ": not an object");
    const bool empty = member(f, "empty", JsonValue::kBool, where).boolean;
    SpriteFrame frame;
    sprite::FrameRecord& r = frame.record;
    r.rx = int16_member(f, "rx", where);
    r.ry = int16_member(f, "ry", where);
    r.width = int16_member(f, "width", where);
    r.height = int16_member(f, "height", where);
    const JsonValue& corners = member(f, "hitboxCorners", JsonValue::kObject, where);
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
    if (!empty && (r.width < 1 || r.height < 1 || int64_t{r.width} * r.height > 65535)) {
        fail(where + ": an image of " + std::to_string(r.width) + " x " + std::to_string(r.height) +
             " cannot be stored (sides from 1, at most 65535 pixels)");
    }

    const JsonValue& cell_json = member(f, "frame", JsonValue::kObject, where);
    const std::string cell_where = where + ": frame";
    const int64_t x = int_member(cell_json, "x", cell_where, 0, kMaxImageSide);
    const int64_t y = int_member(cell_json, "y", cell_where, 0, kMaxImageSide);
    const int64_t w = int_member(cell_json, "w", cell_where, 0, kMaxImageSide);
    const int64_t h = int_member(cell_json, "h", cell_where, 0, kMaxImageSide);
    const int64_t s = scale;
    if (w != r.width * s || h != r.height * s) {
        fail(where + ": its cell is " + std::to_string(w) + " x " + std::to_string(h) +
             " but the frame is " + std::to_string(r.width) + " x " + std::to_string(r.height) +
             " at scale " + std::to_string(s));
    }
    if (x + w > sheet.width || y + h > sheet.height) {
        fail(where + ": its cell (" + std::to_string(x) + ", " + std::to_string(y) + ", " +
             std::to_string(w) + " x " + std::to_string(h) + ") falls outside the " +
             std::to_string(sheet.width) + " x " + std::to_string(sheet.height) + " image");
    }
    check_flag_false(f, "rotated", where);
    check_flag_false(f, "trimmed", where);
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
    frame.pixels.resize(fw * fh);
    for (size_t py = 0; py < static_cast<size_t>(h); ++py) {
        const uint8_t* row =
            sheet.pixels.data() + (static_cast<size_t>(y) + py) * stride + static_cast<size_t>(x);
        for (size_t px = 0; px < static_cast<size_t>(w); ++px) {
            uint8_t& target = frame.pixels[(py / us) * fw + px / us];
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

Sprite sprite_from_sheet(const IndexedImage& sheet, const JsonValue& description) {
    if (description.kind != JsonValue::kObject) fail("the JSON is not an object");
    const JsonValue& frames = member(description, "frames", JsonValue::kArray, "the JSON");
    const JsonValue& meta = member(description, "meta", JsonValue::kObject, "the JSON");
    const int scale = sheet_scale(meta);
    const JsonValue& size = member(meta, "size", JsonValue::kObject, "meta");
    const int64_t w = int_member(size, "w", "meta: size", 1, kMaxImageSide);
    const int64_t h = int_member(size, "h", "meta: size", 1, kMaxImageSide);
    if (w != sheet.width || h != sheet.height) {
        fail("the JSON describes a " + std::to_string(w) + " x " + std::to_string(h) +
             " sheet but the image is " + std::to_string(sheet.width) + " x " +
             std::to_string(sheet.height));
    }
    if (frames.items.empty() || frames.items.size() > static_cast<size_t>(sprite::kSlotCount)) {
        fail("the JSON lists " + std::to_string(frames.items.size()) +
             " frames; a sprite holds 1 to " + std::to_string(sprite::kSlotCount));
    }
    if (const JsonValue* count = json_find(meta, "frameCount"); count != nullptr) {
        const int64_t n = whole(*count, "meta: \"frameCount\"", 0, sprite::kSlotCount);
        if (n != static_cast<int64_t>(frames.items.size())) {
            fail("meta: \"frameCount\" is " + std::to_string(n) + " but " +
                 std::to_string(frames.items.size()) + " frames are listed");
        }
    }
    Sprite sprite;
    for (size_t i = 0; i < frames.items.size(); ++i) {
        sprite.frames.push_back(cut_frame(sheet, frames.items[i], i, scale));
    }
    return sprite;
}

}  // namespace sprite_tool
