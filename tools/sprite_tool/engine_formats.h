// tools/sprite_tool/engine_formats.h -- the descriptions game engines read beside a sheet:
// PixiJS spritesheet JSON, Phaser atlas JSON, and Godot SpriteFrames resources.
#pragma once

#include <string>

#include "tools/sprite_tool/engine_sheet.h"
#include "tools/sprite_tool/json.h"

namespace sprite_tool {

// What a description says besides the frames.
struct EngineMeta {
    std::string image;      // the sheet as the description names it
    std::string animation;  // the animation's name
    int fps = 0;            // frames a second; 0: none given
};

// One frame as sheet packers describe it (frame, trimmed, spriteSourceSize, sourceSize), with
// its hit box and duration; both JSON formats build on it.
Json describe_packed_frame(const EngineSheet& sheet, const EngineFrame& frame);
// The "meta" member both JSON formats carry.
Json describe_engine_meta(const EngineSheet& sheet, const EngineMeta& meta);

std::string describe_pixi(const EngineSheet& sheet, const EngineMeta& meta);
std::string describe_phaser(const EngineSheet& sheet, const EngineMeta& meta);
// `godot_version` 3 writes the text resource Godot 3 reads (format=2), 4 Godot 4's (format=3).
std::string describe_godot(const EngineSheet& sheet, const EngineMeta& meta, int godot_version);

}  // namespace sprite_tool
