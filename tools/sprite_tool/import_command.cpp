// tools/sprite_tool/import_command.cpp -- `import`: a sheet and its JSON back to a sprite file.
#include <cstdio>
#include <string_view>

#include "tools/sprite_tool/args.h"
#include "tools/sprite_tool/sheet.h"

namespace sprite_tool {
namespace {

// Turns the PNG into pixels, palette and stamp, the JSON into a filtered tree, and both together
// into a sprite. The two inputs are compared by stamp before any frame is rebuilt, so a mismatched
// pair is reported as such. Writing the output is the last step, and a failure before it creates
// no file.
constexpr char kUsage[] = "fernleaf-sprite import SHEET.png --json SHEET.json --out FILE.spr";
constexpr char kHelp[] =
    "Usage: fernleaf-sprite import SHEET.png --json SHEET.json --out FILE.spr\n"
    "\n"
    "Makes a sprite file from an indexed PNG sheet and the JSON that export wrote for it:\n"
    "the records come from each frame's raw fields (rx, ry, width, height, hitboxCorners),\n"
    "the pixels from its cell, reduced by meta.scale. A sheet exported from a sprite file\n"
    "gives that file back byte for byte.\n"
    "\n"
    "Refused, with no file written: a PNG that is not indexed; a JSON whose cells fall outside\n"
    "the image or whose sizes disagree with it; derived fields (anchor, hitbox, sourceSize)\n"
    "that disagree with the raw ones; a cell that is not a clean enlargement; a frame listed\n"
    "empty whose record has pixels. A frame listed empty (no image) is written as its record\n"
    "alone, 0 pixels wide or high, as the sprite file held it.\n"
    "\n"
    "  --json FILE   the sheet's description\n"
    "  --out FILE    the sprite file to write\n"
    "  --help        show this page\n";

}  // namespace

int run_import(const std::vector<std::string>& args) {
    const ParsedArgs parsed = parse_args(args, "import", {"json", "out"}, {});
    if (parsed.help) {
        std::fputs(kHelp, stdout);
        return 0;
    }
    // Must come before positional[0] is read below.
    expect_positional(parsed, 1, kUsage);
    const std::optional<std::string> json_path = option(parsed, "json");
    const std::optional<std::string> out = option(parsed, "out");
    // Both options are checked before any input is opened. The code below dereferences them,
    // relying on fail_usage not to return.
    if (!json_path) fail_usage("import needs --json SHEET.json; usage: " + std::string(kUsage));
    if (!out) fail_usage("import needs --out FILE.spr; usage: " + std::string(kUsage));

    const std::string& png_path = parsed.positional[0];
    IndexedImage sheet;
    std::string error;
    if (!decode_indexed_png(read_input(png_path), sheet, error)) fail(png_path + ": " + error);
    const std::vector<uint8_t> text = read_input(*json_path, kMaxDescriptionBytes);
    // Passing a member list makes the parser drop other names in the root and the objects directly
    // in it, and also turns on its cap of 500000 kept values.
    const std::optional<Json> description =
        parse_json(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()), error,
                   kDescriptionMembers);
    if (!description) fail(*json_path + ": " + error);
    // Both stamped, by different exports: a kill between their writes, or files mixed up. A
    // sheet without its stamp (kept by some picture editors, dropped by others) is taken.
    const std::string stamp = description_stamp(*description);
    // Stamps "a" and "b" stop the import, while "" and "b" go on.
    if (!sheet.stamp.empty() && !stamp.empty() && stamp != sheet.stamp) {
        fail(png_path + " and " + *json_path + " are from different exports (stamps " +
             sheet.stamp + " and " + stamp + "); export them again together");
    }
    Sprite sprite;
    try {
        sprite = sprite_from_sheet(sheet, *description);
    } catch (ToolError& e) {
        // Caught by non-const reference, so the bare throw passes on this same object with the
        // path added and its exit status unchanged.
        e.message = *json_path + ": " + e.message;
        throw;
    }
    // The bytes are complete before write_output is entered.
    write_output(*out, sprite_file_bytes(sprite));
    return 0;
}

}  // namespace sprite_tool
