// tools/sprite_tool/export_command.cpp -- `export`: a sprite file to one PNG sheet (or one PNG
// a frame) with an optional JSON description.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "tools/sprite_tool/args.h"
#include "tools/sprite_tool/engine_formats.h"
#include "tools/sprite_tool/gif_writer.h"
#include "tools/sprite_tool/palette_input.h"
#include "tools/sprite_tool/sheet.h"

namespace sprite_tool {
namespace {

constexpr char kUsage[] =
    "fernleaf-sprite export FILE.spr [--palette PICTURE|PALETTE] "
    "(--out SHEET.png | --frames-dir DIR) [--json SHEET.json] [--columns N] [--padding P] "
    "[--scale S] [--fps N] [--format fernleaf|pixi|phaser|godot|godot4 [--data DESC] [--pack "
    "[--dedupe]] [--power-of-two] [--res-dir res://DIR]]";
// The ranges and defaults in this text are written by hand, while run_export takes its limits from
// constants such as kMaxPadding, kMaxScale and kMaxFps. A change to one of those needs the same
// change here.
constexpr char kHelp[] =
    "Usage: fernleaf-sprite export FILE.spr [--palette PICTURE|PALETTE] --out SHEET.png\n"
    "                              [--json SHEET.json] [--columns N] [--padding P] [--scale S]\n"
    "                              [--fps N]\n"
    "       fernleaf-sprite export FILE.spr [--palette PICTURE|PALETTE] --frames-dir DIR\n"
    "                              [--json FRAMES.json] [--scale S] [--fps N]\n"
    "\n"
    "Writes every frame of a sprite file into one 8-bit palette PNG: frames left to right in\n"
    "rows of N, P pixels apart, each enlarged S times. Palette index 0 is transparent.\n"
    "\n"
    "  --palette FILE     the colours: any picture the editor opens (PCX, PNG, GIF, BMP, ...),\n"
    "                     its palette as F3 puts it on display, or a palette file (.pal, or\n"
    "                     768 bytes); default: the .pal the editor's S saved beside FILE.spr\n"
    "  --out SHEET.png    the sheet\n"
    "  --frames-dir DIR   instead of --out: one PNG a frame, DIR/frame-001.png onward (a frame\n"
    "                     without an image gets none)\n"
    "  --json FILE        also write the sheet's description (frames array layout): each\n"
    "                     frame's cell, anchor, hit box and its raw record fields\n"
    "  --columns N        frames in a row, 1 to 99 (default: all in one row; for an engine's\n"
    "                     --format about as many rows as columns, as GPUs limit a side)\n"
    "  --padding P        pixels between cells, 0 to 4096 (default 0)\n"
    "  --scale S          whole enlargement, 1 to 16 (default 1)\n"
    "  --help             show this page\n"
    "\n"
    "The sprite file keeps no timing: every frame's \"duration\" is 100 ms unless --fps N\n"
    "(1 to 50) gives the rate; then each frame ends at the millisecond nearest its exact end\n"
    "time (30 fps: 33, 34, 33, ... ms), as anim's delays do.\n"
    "A frame without an image is listed with \"empty\": true and an empty cell.\n"
    "\n"
    "For a game engine: fernleaf-sprite export FILE.spr --palette PAL --format F --out SHEET.png\n"
    "                   [--data DESC] [--pack [--dedupe]] [--padding P] [--power-of-two]\n"
    "                   [--columns N] [--scale S] [--fps N] [--res-dir res://DIR]\n"
    "\n"
    "  --format F         fernleaf (the default: the sheet and --json above, unchanged), or the\n"
    "                     sheet and a description that the engine's own loader reads:\n"
    "                       pixi     PixiJS spritesheet JSON (Assets.load, Spritesheet)\n"
    "                       phaser   Phaser atlas JSON, array layout (load.atlas)\n"
    "                       godot    Godot 3 SpriteFrames resource, text format=2 (.tres)\n"
    "                       godot4   the same for Godot 4, text format=3\n"
    "  --data DESC        the description (default: SHEET with .json, or .tres for Godot)\n"
    "  --pack             a tight atlas: each frame trimmed to its pixels that are not\n"
    "                     see-through and packed, P pixels apart, instead of cells in rows\n"
    "  --dedupe           with --pack: identical trimmed images stored once; every frame keeps\n"
    "                     its own entry\n"
    "  --power-of-two     the sheet's width and height rounded up to powers of two\n"
    "  --res-dir res://DIR  Godot: the project folder the sheet lies in (default res://)\n"
    "\n"
    "Every frame stands in one common frame, the same for all frames, whose centre is the\n"
    "anchor: placed at a point, each frame's image lies at that point + (rx, ry) exactly as in\n"
    "edit mode, in every engine with no code of its own. Sizes and positions are sheet pixels\n"
    "(after --scale). What each description holds:\n"
    "  pixi    \"frames\" by name (frame-001 ...): \"frame\" (the region on the sheet),\n"
    "          \"trimmed\": true, \"spriteSourceSize\" (the region's place in the common frame),\n"
    "          \"sourceSize\" (the common frame), \"anchor\" {0.5, 0.5}, \"hitbox\" {x, y, w, h}\n"
    "          from the anchor, \"duration\" in ms; \"animations\" with one animation named\n"
    "          after the sprite file, all frames in order; \"meta\" with \"image\" and \"size\"\n"
    "  phaser  \"frames\" as an array, each with \"filename\" and the same members, \"pivot\"\n"
    "          in place of \"anchor\" (the hit box then is the frame's customData.hitbox)\n"
    "  godot   one AtlasTexture a frame with an image: \"region\" on the sheet, \"margin\"\n"
    "          placing it in the common frame; a frame without one is null; the animation\n"
    "          \"default\" at --fps (default 10) frames a second, looping; the hit boxes as\n"
    "          the resource's metadata \"hitboxes\", one Rect2 a frame from the anchor\n"
    "          (get_meta(\"hitboxes\")). The sheet is res://DIR/SHEET.png; put both files there\n"
    "          and place an AnimatedSprite (centred, as by default) at the anchor.\n"
    "In the JSON formats a frame without an image (or, packed, with only see-through pixels)\n"
    "has a 0 x 0 \"frame\" and draws nothing. A hit box whose w or h is 0 or less is one the\n"
    "editor shows turned inside out.\n";

// How the JSON names `target`: relative to the JSON file's folder.
std::string path_from_json(const std::string& target, const std::string& json_path) {
    namespace fs = std::filesystem;
    // The error_code overloads report a failure through `ec` instead of throwing, and the name is
    // then returned as the caller gave it.
    std::error_code ec;
    const fs::path t = fs::absolute(target, ec).lexically_normal();
    const fs::path base = fs::absolute(json_path, ec).parent_path().lexically_normal();
    if (ec) return target;
    // Purely a comparison of path text, so neither file has to exist yet; callers use it before
    // anything is written. For sheets/a.png and out/a.json the result is ../sheets/a.png.
    const fs::path relative = t.lexically_relative(base);
    // The relative path is empty when there is none, as between two Windows drives, and the
    // absolute path is used then. generic_string gives forward slashes on every platform.
    return relative.empty() ? t.generic_string() : relative.generic_string();
}

// Writes the native sheet. The drawing and the description are both made from one SheetLayout, so
// the cells listed in the JSON are the cells drawn.
void export_sheet(const Sprite& sprite, const std::vector<uint8_t>& palette, const std::string& out,
                  const std::optional<std::string>& json, int columns, int padding, int scale,
                  const std::vector<int>& durations) {
    // Both names are taken relative to the JSON's folder and normalised, so sheet.png and
    // ./sheet.png count as the same file.
    if (json && path_from_json(out, *json) == path_from_json(*json, *json)) {
        fail_usage("--out and --json name the same file");
    }
    const SheetLayout layout = layout_sheet(sprite, columns, padding, scale);
    IndexedImage image = draw_sheet(sprite, layout, palette);
    // One stamp in both files: import tells a pair of two exports (a kill between the two
    // renames) from a pair of one.
    if (json) image.stamp = new_export_stamp();
    const std::vector<uint8_t> png = encode_indexed_png(image, true);
    if (png.empty()) fail("cannot encode the sheet as PNG");
    std::string text;
    if (json) {
        Json description = describe_sheet(sprite, layout, path_from_json(out, *json), durations);
        // Copied from the image rather than made anew, since a second call to new_export_stamp
        // could give the two files different stamps.
        description["meta"]["exportStamp"] = image.stamp;
        text = write_json(description);
    }
    // The sheet and its description go together: a new sheet beside an old description would
    // import into new pixels with old records.
    std::vector<files::FileToWrite> outputs = {{out, png}};
    if (json) {
        // The span only views the bytes of `text`, which is why that string is declared outside
        // the if: it must stay alive and unchanged until write_outputs returns.
        outputs.push_back(
            {*json, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size())});
    }
    write_outputs(outputs);
}

// Encodes every PNG in memory before touching the disk, then makes the folder and hands all files
// to one write_outputs call. A frame that cannot be encoded thus ends the export before the folder
// is made.
void export_frames(const Sprite& sprite, const std::vector<uint8_t>& palette,
                   const std::string& dir, const std::optional<std::string>& json, int scale,
                   const std::vector<int>& durations) {
    namespace fs = std::filesystem;
    // Owns the paths and PNG bytes until the write at the end.
    std::vector<std::pair<std::string, std::vector<uint8_t>>> outputs;
    Json frames = Json::array();
    for (size_t i = 0; i < sprite.frames.size(); ++i) {
        const SpriteFrame& frame = sprite.frames[i];
        Sprite one;
        one.frames.push_back(frame);
        // Laying the frame out as a sprite of its own, one column and no padding, gives it a cell
        // that does not depend on the other frames.
        const Cell cell = layout_sheet(one, 1, 0, scale).cells[0];
        Json entry = describe_frame(frame, i, cell, scale,
                                    i < durations.size() ? durations[i] : kFrameDurationMs);
        // A frame without an image keeps its JSON entry but gets no PNG, and numbers are not
        // closed up: if the second of three frames is empty, the files are frame-001.png and
        // frame-003.png.
        if (!frame.pixels.empty()) {
            const std::string path = (fs::path(dir) / (frame_name(i) + ".png")).string();
            std::vector<uint8_t> png = encode_indexed_png(draw_frame(frame, scale, palette), true);
            if (png.empty()) fail("cannot encode " + path + " as PNG");
            // Without --json there is no folder for the path to be relative to, and the entries
            // are dropped later anyway.
            if (json) entry["image"] = path_from_json(path, *json);
            outputs.emplace_back(path, std::move(png));
        }
        frames.push_back(std::move(entry));
    }
    std::error_code ec;
    // The result is not checked here because the folder may already exist; the is_directory test
    // after it decides.
    fs::create_directories(dir, ec);
    if (!fs::is_directory(dir, ec)) fail("cannot make the folder " + dir);
    // Every frame and the description, or none of them.
    std::vector<files::FileToWrite> files;
    // Built only after the loop above has ended: `outputs` no longer grows, so its strings and
    // vectors keep their places while `files` is in use.
    for (const auto& [path, png] : outputs) files.push_back({path, png});
    if (!json) {
        write_outputs(files);
        return;
    }
    Json meta = Json::object();
    meta["app"] = kToolName;
    meta["version"] = kToolVersion;
    // Relative to the JSON file's folder, like each entry's "image", so the folder and the JSON
    // can be moved together.
    meta["imageDir"] = path_from_json(dir, *json);
    meta["format"] = "indexed";
    meta["scale"] = scale;
    meta["frameCount"] = static_cast<int64_t>(sprite.frames.size());
    Json root = Json::object();
    root["frames"] = std::move(frames);
    root["meta"] = std::move(meta);
    const std::string text = write_json(root);
    // `text` has to outlive this span, so it stays in scope through the write_outputs call below.
    files.push_back({*json, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size())});
    write_outputs(files);
}

// Writes the sheet and the description for one engine. The caller must have checked `format`: what
// is not Godot and not pixi is described as phaser here, so a new format needs its own branch as
// well as a place in run_export's check.
void export_for_engine(const Sprite& sprite, const std::vector<uint8_t>& palette,
                       const std::string& format, const std::string& out,
                       const std::optional<std::string>& data, const std::string& res_dir,
                       const std::string& sprite_path, const EngineSheetOptions& options, int fps,
                       const std::vector<int>& durations) {
    namespace fs = std::filesystem;
    const bool godot = format == "godot" || format == "godot4";
    // With no --data the description lies beside the sheet: art/hero.png gives art/hero.json, or
    // art/hero.tres for the Godot formats.
    const std::string desc =
        data ? *data : fs::path(out).replace_extension(godot ? ".tres" : ".json").string();
    // This also catches a name derived from --out itself: --out hero.json with pixi and no --data
    // would give hero.json for both files.
    if (path_from_json(out, desc) == path_from_json(desc, desc)) {
        fail_usage("--out and --data name the same file");
    }
    const EngineSheet sheet = build_engine_sheet(sprite, options, palette, durations);
    const std::vector<uint8_t> png = encode_indexed_png(sheet.image, true);
    if (png.empty()) fail("cannot encode the sheet as PNG");
    EngineMeta meta;
    // 0 when --fps was not given; it is passed on as it is.
    meta.fps = fps;
    std::string text;
    if (godot) {
        meta.image = res_dir + (res_dir.ends_with('/') ? "" : "/") +
                     fs::path(out).filename().generic_string();
        meta.animation = "default";  // the animation an AnimatedSprite plays unless told
        text = describe_godot(sheet, meta, format == "godot" ? 3 : 4);
    } else {
        meta.image = path_from_json(out, desc);
        // The file name without folder and extension: art/hero.spr names the animation hero.
        meta.animation = fs::path(sprite_path).stem().string();
        text = format == "pixi" ? describe_pixi(sheet, meta) : describe_phaser(sheet, meta);
    }
    // Both files go in one call, as a new sheet with an old description would have regions
    // pointing at the wrong pixels.
    write_outputs({{out, png},
                   {desc, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size())}});
}

}  // namespace

// Checks the options and how they combine before it reads any file, so a usage mistake is reported
// without opening the sprite. It then reads the sprite and palette and hands them to one of the
// three exporters. An option that would have no effect in the chosen mode is mostly refused rather
// than ignored.
int run_export(const std::vector<std::string>& args) {
    const ParsedArgs parsed = parse_args(args, "export",
                                         {"palette", "out", "frames-dir", "json", "columns",
                                          "padding", "scale", "fps", "format", "data", "res-dir"},
                                         {"pack", "dedupe", "power-of-two"});
    // Answered before the positional check, so --help works without a sprite file.
    if (parsed.help) {
        std::fputs(kHelp, stdout);
        return 0;
    }
    expect_positional(parsed, 1, kUsage);
    const std::optional<std::string> palette_path = option(parsed, "palette");
    const std::optional<std::string> out = option(parsed, "out");
    const std::optional<std::string> dir = option(parsed, "frames-dir");
    const std::optional<std::string> json = option(parsed, "json");
    // The two are equal when both are given or neither is, so past this line exactly one of them
    // holds a value. The dereferences at the end rely on that.
    if (out.has_value() == dir.has_value()) fail_usage("export needs either --out or --frames-dir");
    if (dir && (option(parsed, "columns") || option(parsed, "padding"))) {
        fail_usage("--columns and --padding lay out a sheet; they do not go with --frames-dir");
    }
    const std::string format = option(parsed, "format").value_or("fernleaf");
    if (format != "fernleaf" && format != "pixi" && format != "phaser" && format != "godot" &&
        format != "godot4") {
        fail_usage("--format takes fernleaf, pixi, phaser, godot or godot4");
    }
    const bool engine = format != "fernleaf";
    const bool godot = format == "godot" || format == "godot4";
    const bool pack = has_flag(parsed, "pack");
    // Together with the check above this means that an engine format has --out, as --frames-dir is
    // ruled out.
    if (engine && (dir || json)) {
        fail_usage("--format " + format + " writes --out and --data; --frames-dir and --json " +
                   "are for --format fernleaf");
    }
    if (!engine && (option(parsed, "data") || pack || has_flag(parsed, "dedupe") ||
                    has_flag(parsed, "power-of-two"))) {
        fail_usage("--data, --pack, --dedupe and --power-of-two go with an engine's --format");
    }
    if (option(parsed, "res-dir") && !godot) fail_usage("--res-dir goes with --format godot");
    const std::string res_dir = option(parsed, "res-dir").value_or("res://");
    // A double quote would end the quoted string that holds the path in Godot's text resource.
    if (!res_dir.starts_with("res://") || res_dir.find('"') != std::string::npos) {
        fail_usage("--res-dir takes a folder of the Godot project: res://DIR");
    }
    // Identical images are looked for only while packing; cells in rows are not shared.
    if (has_flag(parsed, "dedupe") && !pack) fail_usage("--dedupe goes with --pack");
    // Tests whether the option was given, not its value, because `columns` below has a default and
    // could not tell the two apart.
    if (pack && option(parsed, "columns")) fail_usage("--columns lays out cells; --pack does not");
    const int columns = int_option(parsed, "columns", sprite::kSlotCount, 1, sprite::kSlotCount);
    const int padding = int_option(parsed, "padding", 0, 0, kMaxPadding);
    const int scale = int_option(parsed, "scale", 1, 1, kMaxScale);
    // The default 0 lies outside the accepted range of 1 to kMaxFps, so it can only mean that
    // --fps was not given.
    const int fps = int_option(parsed, "fps", 0, 1, kMaxFps);

    const Sprite sprite = read_sprite_file(parsed.positional[0]);
    // Past this point there is at least one frame, so the column count computed below is at least
    // 1.
    if (sprite.frames.empty()) fail(parsed.positional[0] + " holds no frames");
    // With 1000 units a second the durations are milliseconds. At 30 fps the rounded end times are
    // 33, 67 and 100, giving 33, 34 and 33, so rounding errors do not add up. An empty vector
    // makes the exporters use kFrameDurationMs for each frame.
    const std::vector<int> durations =
        fps > 0 ? frame_durations(static_cast<int>(sprite.frames.size()), fps, 1000)
                : std::vector<int>{};
    const std::vector<uint8_t> palette = read_sprite_palette(parsed.positional[0], palette_path);
    if (engine) {
        EngineSheetOptions options;
        // A row of 99 frames can outgrow the largest texture a GPU takes; a square-ish grid
        // does not.
        if (!option(parsed, "columns")) {
            // Rounding up keeps the rows from outnumbering the columns: 99 frames give 10 columns
            // and 10 rows, 5 frames give 3 columns and 2 rows. With --pack the value is set but
            // not used.
            options.columns =
                static_cast<int>(std::ceil(std::sqrt(static_cast<double>(sprite.frames.size()))));
        } else {
            options.columns = columns;
        }
        options.padding = padding;
        options.scale = scale;
        options.pack = pack;
        options.dedupe = has_flag(parsed, "dedupe");
        options.power_of_two = has_flag(parsed, "power-of-two");
        // `out` holds a value here because an engine format together with --frames-dir was refused
        // above.
        export_for_engine(sprite, palette, format, *out, option(parsed, "data"), res_dir,
                          parsed.positional[0], options, fps, durations);
    } else if (out) {
        export_sheet(sprite, palette, *out, json, columns, padding, scale, durations);
    } else {
        // Neither an engine format nor --out, so `dir` is the one that was given.
        export_frames(sprite, palette, *dir, json, scale, durations);
    }
    return 0;
}

}  // namespace sprite_tool
