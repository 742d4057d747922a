// tools/sprite_tool/engine_json.cpp -- the parts of the PixiJS and Phaser descriptions that are
// the same: frames as sheet packers describe them, and the meta member.
#include "tools/sprite_tool/engine_formats.h"

namespace sprite_tool {
Json describe_packed_frame(const EngineSheet& sheet, const EngineFrame& frame) {
    Json f = Json::object();
    const Cell& c = frame.region;
    f["frame"] = json_rect(c.x, c.y, c.w, c.h);
    f["rotated"] = false;
    // Always trimmed: the image stands inside the common frame, so the anchor is its centre.
    f["trimmed"] = true;
    f["spriteSourceSize"] = json_rect(frame.offset_x, frame.offset_y, c.w, c.h);
    f["sourceSize"] = json_size(sheet.frame_width, sheet.frame_height);
    f["hitbox"] = json_rect(frame.hitbox.x, frame.hitbox.y, frame.hitbox.w, frame.hitbox.h);
    f["duration"] = frame.duration_ms;
    return f;
}

Json describe_engine_meta(const EngineSheet& sheet, const EngineMeta& meta) {
    Json m = Json::object();
    m["app"] = kToolName;
    m["version"] = kToolVersion;
    m["image"] = meta.image;
    m["format"] = "RGBA8888";
    m["size"] = json_size(sheet.image.width, sheet.image.height);
    m["scale"] = "1";
    return m;
}

}  // namespace sprite_tool
