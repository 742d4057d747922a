// tools/sprite_tool/phaser_format.cpp -- a Phaser atlas in the JSON array layout: frames in
// order, each with the pivot its atlas loader turns into the sprite's origin.
#include "tools/sprite_tool/engine_formats.h"

namespace sprite_tool {

std::string describe_phaser(const EngineSheet& sheet, const EngineMeta& meta) {
    Json frames = Json::array();
    for (const EngineFrame& frame : sheet.frames) {
        Json f = Json::object();
        f["filename"] = frame.name;
        const Json packed = describe_packed_frame(sheet, frame);
        for (auto it = packed.begin(); it != packed.end(); ++it) f[it.key()] = *it;
        Json pivot = Json::object();
        pivot["x"] = 0.5;
        pivot["y"] = 0.5;
        f["pivot"] = std::move(pivot);
        frames.push_back(std::move(f));
    }
    Json root = Json::object();
    root["frames"] = std::move(frames);
    Json m = describe_engine_meta(sheet, meta);
    m["animation"] = meta.animation;
    root["meta"] = std::move(m);
    return write_json(root);
}

}  // namespace sprite_tool
