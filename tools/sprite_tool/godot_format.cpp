// tools/sprite_tool/godot_format.cpp -- a Godot SpriteFrames resource in the text format: one
// AtlasTexture a drawn frame, its region on the sheet and a margin that puts it in the common
// frame, so an AnimatedSprite (centred, as it is by default) at the anchor plays it lined up.
#include <string>

#include "tools/sprite_tool/engine_formats.h"

namespace sprite_tool {
namespace {

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// Godot 3 writes "Rect2( 1, 2, 3, 4 )", Godot 4 "Rect2(1, 2, 3, 4)".
std::string rect2(int64_t x, int64_t y, int64_t w, int64_t h, bool spaced) {
    const std::string inner = std::to_string(x) + ", " + std::to_string(y) + ", " +
                              std::to_string(w) + ", " + std::to_string(h);
    return spaced ? "Rect2( " + inner + " )" : "Rect2(" + inner + ")";
}

}  // namespace

std::string describe_godot(const EngineSheet& sheet, const EngineMeta& meta, int godot_version) {
    const bool v3 = godot_version == 3;
    size_t textures = 0;
    for (const EngineFrame& f : sheet.frames) textures += f.drawn ? 1 : 0;
    std::string out =
        "[gd_resource type=\"SpriteFrames\" load_steps=" + std::to_string(textures + 2) +
        (v3 ? " format=2]\n\n" : " format=3]\n\n");
    out += v3 ? "[ext_resource path=" + quoted(meta.image) + " type=\"Texture\" id=1]\n\n"
              : "[ext_resource type=\"Texture2D\" path=" + quoted(meta.image) + " id=\"1\"]\n\n";
    std::string frames;
    std::string hitboxes;
    size_t id = 0;
    for (const EngineFrame& f : sheet.frames) {
        if (!frames.empty()) frames += ", ";
        if (!hitboxes.empty()) hitboxes += ", ";
        hitboxes += rect2(f.hitbox.x, f.hitbox.y, f.hitbox.w, f.hitbox.h, v3);
        std::string texture = "null";  // a frame without an image draws nothing
        if (f.drawn) {
            ++id;
            const std::string sub =
                v3 ? std::to_string(id) : "\"AtlasTexture_" + std::to_string(id) + "\"";
            out += "[sub_resource type=\"AtlasTexture\" id=" + sub + "]\n";
            out += v3 ? "atlas = ExtResource( 1 )\n" : "atlas = ExtResource(\"1\")\n";
            out += "region = " + rect2(f.region.x, f.region.y, f.region.w, f.region.h, v3) + "\n";
            // The margin's corner is where the region stands in the frame; its size is what
            // the frame adds around the region.
            out += "margin = " +
                   rect2(f.offset_x, f.offset_y, sheet.frame_width - f.region.w,
                         sheet.frame_height - f.region.h, v3) +
                   "\n";
            out += "filter_clip = true\n\n";
            texture = v3 ? "SubResource( " + std::to_string(id) + " )" : "SubResource(" + sub + ")";
        }
        frames += v3 ? texture : "{\n\"duration\": 1.0,\n\"texture\": " + texture + "\n}";
    }
    const std::string speed =
        std::to_string(meta.fps > 0 ? meta.fps : 1000 / kFrameDurationMs) + ".0";
    out += "[resource]\n";
    if (v3) {
        out += "animations = [ {\n\"frames\": [ " + frames + " ],\n\"loop\": true,\n" +
               "\"name\": " + quoted(meta.animation) + ",\n\"speed\": " + speed + "\n} ]\n";
        out += "__meta__ = {\n\"hitboxes\": [ " + hitboxes + " ]\n}\n";
    } else {
        out += "animations = [{\n\"frames\": [" + frames + "],\n\"loop\": true,\n" + "\"name\": &" +
               quoted(meta.animation) + ",\n\"speed\": " + speed + "\n}]\n";
        out += "metadata/hitboxes = [" + hitboxes + "]\n";
    }
    return out;
}

}  // namespace sprite_tool
