// tests/sprite_tool_engine_test.cpp -- export for game engines: what the PixiJS, Phaser and Godot
// descriptions say about each frame, packed atlases, and the command lines refused. (That the
// engines play them lined up is checked in the engines themselves: tests/engines.)
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/headless_test_support.h"
#include "tests/sprite_tool_test_support.h"

namespace {

using headless_test::TempDir;
using namespace tool_test;
using nlohmann::json;

// An image left of and above the anchor, one without an image, one right of it, and the first
// again further right.
Bytes walk() {
    // The rows start with offset and size, then the two hit box corners. The common frame follows
    // from them: furthest right is 4 + 2 or 3 + 3 = 6, furthest down 2 + 2 = 4, while 1 to the
    // left and 3 up are less. Changing a number here changes nearly all the expected boxes below.
    return sprite_file({
        {{-1, 2, 3, 2, 0, 0, 2, 1}, {1, 2, 3, 4, 5, 6}},
        {{0, 0, 0, 0, 0, 0, 0, 0}, {}},
        {{4, -3, 2, 2, 1, 1, 0, 3}, {7, 0, 0, 7}},
        {{3, 0, 3, 2, 0, 0, 2, 1}, {1, 2, 3, 4, 5, 6}},
    });
}

// The file names must match those in kExport. The palette is 256 entries of 3 bytes, all alike, so
// colours tell nothing apart here; the tests look at boxes and pixel indexes.
void write_inputs(const TempDir& dir, const Bytes& sprite = walk()) {
    write_bytes(dir.file("walk.spr"), sprite);
    write_bytes(dir.file("walk.pal"), Bytes(768, 9));
}

// json::parse throws on text that is not valid JSON, which GoogleTest reports as a failure of the
// test.
json read_json(const TempDir& dir, const std::string& name) {
    return json::parse(headless_test::read_text_file(dir.file(name)));
}

// Ends in a space so that options can be appended directly.
const std::string kExport = "export walk.spr --palette walk.pal ";

TEST(SpriteToolEngines, PixiAndPhaserPutEveryFrameInOneFrameCentredOnTheAnchor) {
    TempDir dir;
    write_inputs(dir);
    ASSERT_EQ(run_tool(dir, kExport + "--format pixi --out sheet.png").status, 0);
    // Neither command names its description file, so it takes the image's name with the ending
    // .json. The scale of 2 is why the Phaser boxes are compared through `doubled`.
    ASSERT_EQ(run_tool(dir, kExport + "--format phaser --out atlas.png --scale 2").status, 0);
    const json pixi = read_json(dir, "sheet.json");
    const json phaser = read_json(dir, "atlas.json");
    EXPECT_EQ(pixi["meta"]["image"], "sheet.png");
    // Without --columns, about as many rows as columns: two of two.
    EXPECT_EQ(pixi["meta"]["size"], json::parse(R"({"w": 5, "h": 4})"));
    // Names count from 1 and include the frame without an image, so the animation keeps its
    // timing.
    EXPECT_EQ(pixi["animations"]["walk"],
              json::parse(R"(["frame-001", "frame-002", "frame-003", "frame-004"])"));
    EXPECT_EQ(phaser["meta"]["image"], "atlas.png");
    // The common frame reaches 6 pixels right of the anchor (rx 4 + width 2, or 3 + 3) and 4
    // below it: 12 x 8 with the anchor at (6, 4).
    struct Case {
        const char* name;
        // Images stand side by side in their row without cells of equal width: frame-004 starts at
        // x 2, right after the 2-wide frame-003. The second row is the wider, 2 + 3 = 5, which
        // gives the sheet its width.
        const char* frame;   // the region on the sheet at scale 1
        // The anchor (6, 4) plus the frame's offsets: frame-001 is at 6 - 1 = 5, 4 + 2 = 6, and
        // frame-003 at 6 + 4 = 10, 4 - 3 = 1.
        const char* placed;  // spriteSourceSize at scale 1
        // The offset plus the first corner, with both corners counted in the size. frame-003: x =
        // 4 + 1 = 5, y = -3 + 1 = -2, width 0 - 1 + 1 = 0, height 3 - 1 + 1 = 3. By the same sum,
        // corners that are all 0 give the 1 x 1 box of frame-002.
        const char* hitbox;  // from the anchor at scale 1
    } cases[] = {
        {"frame-001", R"({"x":0,"y":0,"w":3,"h":2})", R"({"x":5,"y":6,"w":3,"h":2})",
         R"({"x":-1,"y":2,"w":3,"h":2})"},
        {"frame-002", R"({"x":0,"y":0,"w":0,"h":0})", R"({"x":0,"y":0,"w":0,"h":0})",
         R"({"x":0,"y":0,"w":1,"h":1})"},
        {"frame-003", R"({"x":0,"y":2,"w":2,"h":2})", R"({"x":10,"y":1,"w":2,"h":2})",
         R"({"x":5,"y":-2,"w":0,"h":3})"},  // an inside-out box keeps its width of 0
        {"frame-004", R"({"x":2,"y":2,"w":3,"h":2})", R"({"x":9,"y":4,"w":3,"h":2})",
         R"({"x":3,"y":0,"w":3,"h":2})"},
    };
    // Takes the box by value, so the caller's copy keeps its numbers at scale 1.
    const auto doubled = [](json box) {
        for (auto& [key, value] : box.items()) value = value.get<int>() * 2;
        return box;
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        const json& p = pixi["frames"][c.name];
        EXPECT_EQ(p["frame"], json::parse(c.frame));
        EXPECT_EQ(p["trimmed"], true);
        EXPECT_EQ(p["spriteSourceSize"], json::parse(c.placed));
        EXPECT_EQ(p["sourceSize"], json::parse(R"({"w": 12, "h": 8})"));
        // A fraction of the common frame, 6 / 12 and 4 / 8. That is why the Phaser pivot below
        // stays at 0.5 although its sizes are doubled.
        EXPECT_EQ(p["anchor"], json::parse(R"({"x": 0.5, "y": 0.5})"));
        EXPECT_EQ(p["hitbox"], json::parse(c.hitbox));
        EXPECT_EQ(p["duration"], 100);
        // Phaser's frames are a list found by position and carry their name in "filename"; Pixi's
        // are an object keyed by name.
        const json& f = phaser["frames"][i];
        EXPECT_EQ(f["filename"], c.name);
        EXPECT_EQ(f["spriteSourceSize"], doubled(json::parse(c.placed)));
        EXPECT_EQ(f["sourceSize"], json::parse(R"({"w": 24, "h": 16})"));
        EXPECT_EQ(f["pivot"], json::parse(R"({"x": 0.5, "y": 0.5})"));
        EXPECT_EQ(f["hitbox"], doubled(json::parse(c.hitbox)));
    }
}

TEST(SpriteToolEngines, GodotResourcesAreWrittenExactlyForEachVersion) {
    TempDir dir;
    // Here the common frame is 4 x 8 with the anchor at (2, 4): 2 to the right (-1 + 3) and 4 down
    // (2 + 2), mirrored. The image stands at (1, 6) in it and leaves 4 - 3 = 1 and 8 - 2 = 6 over,
    // hence the margin 1, 6, 1, 6.
    write_inputs(dir, sprite_file({
                          {{-1, 2, 3, 2, 0, 0, 2, 1}, {1, 2, 3, 4, 5, 6}},
                          {{0, 0, 0, 0, 0, 0, 0, 0}, {}},
                      }));
    ASSERT_EQ(run_tool(dir, kExport + "--format godot --out w.png --fps 12").status, 0);
    // The whole text is compared, spaces and line ends included. The frame without an image
    // becomes null in the list and gets no sub-resource, but keeps its place there and its hit
    // box.
    EXPECT_EQ(headless_test::read_text_file(dir.file("w.tres")),
              "[gd_resource type=\"SpriteFrames\" load_steps=3 format=2]\n\n"
              "[ext_resource path=\"res://w.png\" type=\"Texture\" id=1]\n\n"
              "[sub_resource type=\"AtlasTexture\" id=1]\n"
              "atlas = ExtResource( 1 )\n"
              "region = Rect2( 0, 0, 3, 2 )\n"
              "margin = Rect2( 1, 6, 1, 6 )\n"
              "filter_clip = true\n\n"
              "[resource]\n"
              "animations = [ {\n\"frames\": [ SubResource( 1 ), null ],\n\"loop\": true,\n"
              "\"name\": \"default\",\n\"speed\": 12.0\n} ]\n"
              "__meta__ = {\n\"hitboxes\": [ Rect2( -1, 2, 3, 2 ), Rect2( 0, 0, 1, 1 ) ]\n}\n");
    // No --fps this time, so the speed is the default 10.0. --data names the resource file in
    // place of the image's name, and --res-dir goes in front of the image in the resource path.
    ASSERT_EQ(run_tool(dir, kExport + "--format godot4 --out w.png --data g4.tres "
                                      "--res-dir res://art/walk")
                  .status,
              0);
    EXPECT_EQ(headless_test::read_text_file(dir.file("g4.tres")),
              "[gd_resource type=\"SpriteFrames\" load_steps=3 format=3]\n\n"
              "[ext_resource type=\"Texture2D\" path=\"res://art/walk/w.png\" id=\"1\"]\n\n"
              "[sub_resource type=\"AtlasTexture\" id=\"AtlasTexture_1\"]\n"
              "atlas = ExtResource(\"1\")\n"
              "region = Rect2(0, 0, 3, 2)\n"
              "margin = Rect2(1, 6, 1, 6)\n"
              "filter_clip = true\n\n"
              "[resource]\n"
              "animations = [{\n\"frames\": [{\n\"duration\": 1.0,\n"
              "\"texture\": SubResource(\"AtlasTexture_1\")\n}, {\n\"duration\": 1.0,\n"
              "\"texture\": null\n}],\n\"loop\": true,\n\"name\": &\"default\",\n"
              "\"speed\": 10.0\n}]\n"
              "metadata/hitboxes = [Rect2(-1, 2, 3, 2), Rect2(0, 0, 1, 1)]\n");
}

// The pixels of `region` on an indexed sheet, row by row.
Bytes region_pixels(const headless_test::PngImage& sheet, const json& region) {
    // Needs a region inside the sheet, with all four keys present, as [] on a const json does not
    // add a missing one. A width or height of 0 gives no bytes.
    Bytes out;
    const int x = region["x"], y = region["y"], w = region["w"], h = region["h"];
    for (int row = y; row < y + h; ++row) {
        for (int col = x; col < x + w; ++col) out.push_back(sheet.pixels[row * sheet.width + col]);
    }
    return out;
}

TEST(SpriteToolEngines, PackedAtlasesTrimStoreRepeatsOnceAndKeepFramesInPlace) {
    TempDir dir;
    // A 4 x 3 image whose pixels that are not see-through are a 2 x 2 block at (1, 1).
    const Bytes framed = {0, 0, 0, 0, 0, 8, 9, 0, 0, 10, 11, 0};
    // The first two frames share their pixels but not their offsets, so they can share a stored
    // image and must still be placed apart.
    write_inputs(dir, sprite_file({
                          {{-2, -2, 4, 3, 0, 0, 3, 2}, framed},
                          {{5, 1, 4, 3, 0, 0, 3, 2}, framed},
                          {{0, 0, 3, 1, 0, 0, 2, 0}, {0, 0, 0}},  // nothing to draw
                          {{1, -4, 1, 5, 0, 0, 0, 4}, {1, 2, 3, 4, 5}},
                      }));
    ASSERT_EQ(run_tool(dir, kExport + "--format pixi --out p.png --pack --dedupe --padding 3 "
                                      "--power-of-two")
                  .status,
              0);
    const json frames = read_json(dir, "p.json")["frames"];
    const headless_test::PngImage sheet = headless_test::read_png(dir.file("p.png"));
    // Fatal, since the pixel checks below index into the sheet.
    ASSERT_TRUE(sheet.ok);
    // A power of two has a single bit set, so n & (n - 1) is 0: 16 & 15 is 0, while 18 & 17 is 16.
    EXPECT_EQ(sheet.width & (sheet.width - 1), 0u) << sheet.width;
    EXPECT_EQ(sheet.height & (sheet.height - 1), 0u) << sheet.height;
    // Common frame: 9 right of the anchor, 4 above: 18 x 8, anchor at (9, 4).
    EXPECT_EQ(frames["frame-001"]["sourceSize"], json::parse(R"({"w": 18, "h": 8})"));
    // Anchor, offset and trimmed edge added up: 9 - 2 + 1 = 8 and 4 - 2 + 1 = 3. For frame-002 it
    // is 9 + 5 + 1 = 15 and 4 + 1 + 1 = 6. The common frame itself is measured from the untrimmed
    // images, so 5 + 4 = 9 sets its reach.
    EXPECT_EQ(frames["frame-001"]["spriteSourceSize"], json::parse(R"({"x":8,"y":3,"w":2,"h":2})"));
    EXPECT_EQ(frames["frame-002"]["spriteSourceSize"],
              json::parse(R"({"x":15,"y":6,"w":2,"h":2})"));
    EXPECT_EQ(frames["frame-001"]["frame"], frames["frame-002"]["frame"]) << "stored once";
    EXPECT_EQ(frames["frame-003"]["frame"]["w"], 0);
    EXPECT_EQ(region_pixels(sheet, frames["frame-001"]["frame"]), (Bytes{8, 9, 10, 11}));
    EXPECT_EQ(region_pixels(sheet, frames["frame-004"]["frame"]), (Bytes{1, 2, 3, 4, 5}));
    // The two stored images stand at least the padding apart.
    const json a = frames["frame-001"]["frame"], b = frames["frame-004"]["frame"];
    // The distance from a's right edge to b's left one or the other way round, whichever is
    // larger, so the order on the sheet does not matter. It is negative where the two overlap on
    // this axis.
    const int gap_x = std::max(b["x"].get<int>() - (a["x"].get<int>() + a["w"].get<int>()),
                               a["x"].get<int>() - (b["x"].get<int>() + b["w"].get<int>()));
    const int gap_y = std::max(b["y"].get<int>() - (a["y"].get<int>() + a["h"].get<int>()),
                               a["y"].get<int>() - (b["y"].get<int>() + b["h"].get<int>()));
    // Being 3 apart on one axis is enough: images side by side may well overlap in their rows.
    EXPECT_GE(std::max(gap_x, gap_y), 3);
}

TEST(SpriteToolEngines, CommandLinesThatDoNotFitAreRefusedNamingWhy) {
    TempDir dir;
    // The inputs are sound, so a refusal comes from the options.
    write_inputs(dir);
    struct Case {
        const char* args;
        // Just a part of the error text, looked up with find, so the words around it may change.
        const char* message;
    } cases[] = {
        {"--format unity --out s.png", "--format takes fernleaf, pixi, phaser, godot or godot4"},
        {"--format pixi --out s.png --json s.json", "--frames-dir and --json are for"},
        {"--format godot --frames-dir d", "--frames-dir and --json are for"},
        {"--out s.png --pack", "go with an engine's --format"},
        {"--format pixi --out s.png --dedupe", "--dedupe goes with --pack"},
        {"--format pixi --out s.png --pack --columns 2", "--pack does not"},
        {"--format pixi --out s.png --res-dir res://a", "--res-dir goes with --format godot"},
        {"--format godot --out s.png --res-dir /home/a", "--res-dir takes a folder"},
        {"--format phaser --out s.png --data s.png", "--out and --data name the same file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const RunResult result = run_tool(dir, kExport + c.args);
        // Status alone would not tell the cases apart; the message shows that the intended rule
        // refused the command.
        EXPECT_EQ(result.status, 2);
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    }
    // Checked once after all the cases: no refused command got as far as writing its image.
    EXPECT_FALSE(std::filesystem::exists(dir.file("s.png")));
}

}  // namespace
