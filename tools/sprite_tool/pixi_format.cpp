// tools/sprite_tool/pixi_format.cpp -- a PixiJS spritesheet: frames by name, each with the
// anchor its Spritesheet loader gives the texture, and the frames as one animation.
#include "tools/sprite_tool/engine_formats.h"

namespace sprite_tool {

std::string describe_pixi(const EngineSheet& sheet, const EngineMeta& meta) {
    Json frames = Json::object();
    Json names = Json::array();
    for (const EngineFrame& frame : sheet.frames) {
        Json f = describe_packed_frame(sheet, frame);
        Json anchor = Json::object();
        anchor["x"] = 0.5;
        anchor["y"] = 0.5;
        f["anchor"] = std::move(anchor);
        frames[frame.name] = std::move(f);
        names.push_back(frame.name);
    }
    Json animations = Json::object();
    animations[meta.animation] = std::move(names);
    Json root = Json::object();
    root["frames"] = std::move(frames);
    root["animations"] = std::move(animations);
    root["meta"] = describe_engine_meta(sheet, meta);
    return write_json(root);
}

}  // namespace sprite_tool
