// tools/sprite_tool/slice_command.cpp -- `slice`: a sprite sheet cut into frames along a grid of
// equal cells, as the editor's K and G cut it, written as a sprite file.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "files/picture_kind.h"
#include "files/picture_read.h"
#include "files/sprite_file.h"
#include "files/true_colour.h"
#include "sprite/frame_table.h"
#include "sprite/grid_cut.h"
#include "sprite/key_colour.h"
#include "tools/sprite_tool/args.h"
#include "tools/sprite_tool/tool.h"

namespace sprite_tool {
namespace {

// Ends the error messages about missing arguments, while kHelp is the page for --help. A new
// option has to be added to both and to the list run_slice gives parse_args.
constexpr char kUsage[] =
    "fernleaf-sprite slice SHEET --cell WxH [--origin X,Y] [--key-colour INDEX|#RRGGBB] "
    "[--frames N] --out FILE.spr";
constexpr char kHelp[] =
    "Usage: fernleaf-sprite slice SHEET --cell WxH [--origin X,Y]\n"
    "       [--key-colour INDEX|#RRGGBB] [--frames N] --out FILE.spr\n"
    "\n"
    "Cuts a sprite sheet into frames along a grid, as the editor's G does with a box of the\n"
    "cell's size at the origin: cells repeat to the right up to the picture's right edge, then\n"
    "row after row down to its bottom edge; a cell that would cross an edge is left out, and so\n"
    "is a cell of colour 0 only. Each frame is its cell trimmed to the pixels that are not 0,\n"
    "its hit box that whole image, and its offset puts the cell's bottom centre on the anchor:\n"
    "the pixel at (x, y) of a cell is drawn at anchor + (x - W / 2, y - H), W / 2 rounded down.\n"
    "The same picture, cell, origin and key colour give the file that G and then S give in a\n"
    "fresh editor, byte for byte.\n"
    "\n"
    "  --cell WxH           the cells' size, 1x1 to 320x200\n"
    "  --origin X,Y         the first cell's top-left pixel (default 0,0)\n"
    "  --key-colour INDEX   this palette entry (0-255) becomes the transparent one first, as the\n"
    "                       editor's K makes it: it trades places with entry 0\n"
    "  --key-colour #RRGGBB the same for the entry of this colour that the picture uses\n"
    "  --frames N           at most N frames (1-99; default 99, the most a sprite holds)\n"
    "  --out FILE           the sprite file to write\n"
    "  --help               show this page\n";

// "AxB" or "A,B" with whole numbers; fails naming the option otherwise.
std::pair<int, int> number_pair(const std::string& text, char separator, std::string_view name,
                                std::string_view form) {
    // Splits at the first separator. A second one lands in the right-hand part, where it is not a
    // digit, so 16x16x16 is refused.
    const size_t at = text.find(separator);
    auto number = [&](const std::string& part) {
        // Five digits at most keep atoi within an int. A sign or a space is not a digit, so -1 is
        // refused here; whether the number is in range is left to run_slice.
        const bool digits = !part.empty() && part.size() <= 5 &&
                            part.find_first_not_of("0123456789") == std::string::npos;
        if (!digits) {
            fail_usage("--" + std::string(name) + " takes " + std::string(form) + ", not \"" +
                       text + "\"");
        }
        return std::atoi(part.c_str());
    };
    // Without a separator there is nothing to split, so an empty part is passed just to raise the
    // usage error. The line below relies on that call not returning.
    if (at == std::string::npos) number("");
    return {number(text.substr(0, at)), number(text.substr(at + 1))};
}

// The palette entry --key-colour names: an index, or the first entry of that colour (at the
// DAC's levels) that a pixel of the picture uses.
int key_entry(const std::string& text, const hw::Picture& picture, const hw::Palette& palette) {
    // Anything starting with # that is not exactly six hex digits long falls through to the index
    // branch, where it is refused with the usage message.
    if (text.size() == 7 && text[0] == '#' &&
        text.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos) {
        const unsigned long rgb = std::strtoul(text.c_str() + 1, nullptr, 16);
        bool used[256] = {};
        for (uint8_t p : picture.pixels) used[p] = true;
        for (int entry = 0; entry < 256; ++entry) {
            // Starting from the used mark skips the channel loop for entries that no pixel has, so
            // a colour that is only in the palette is not matched.
            bool same = used[entry];
            for (int c = 0; c < 3 && same; ++c) {
                // The shifts are 16, 8 and 0 for red, green and blue: #102030 gives 0x10, 0x20 and
                // 0x30.
                const auto v = static_cast<uint8_t>(rgb >> (16 - 8 * c));
                const uint8_t dac = palette[static_cast<size_t>(entry * 3 + c)];
                // A PCX's 8-bit colours reach the DAC shifted, other pictures' rounded.
                same = dac == (v >> 2) || dac == files::dac_level(v);
            }
            if (same) return entry;
        }
        fail("no pixel of the picture has the colour " + text);
    }
    const bool digits = !text.empty() && text.size() <= 3 &&
                        text.find_first_not_of("0123456789") == std::string::npos;
    // Text that is not one to three digits becomes -1, so the range check below refuses it
    // together with 256 to 999.
    const int index = digits ? std::atoi(text.c_str()) : -1;
    if (index < 0 || index > 255) {
        fail_usage("--key-colour takes a palette entry 0-255 or #RRGGBB, not \"" + text + "\"");
    }
    return index;
}

// The whole picture and its colours, as the editor opens it.
void read_sheet(const std::string& path, hw::Picture& picture, hw::Palette& palette) {
    hw::FileBytes bytes = read_input_bytes(path, files::kMaxPictureFileBytes);
    if (files::decode_any_picture(bytes, picture, palette) == files::PictureLoad::kRefused) {
        fail(path +
             " is not a picture the editor opens (PCX, PNG, GIF, BMP, TGA, QOI, JPEG or "
             "WebP, at most 16384 on a side and 64 Mi pixels)");
    }
}

}  // namespace

// Checks the options before reading the picture, except the key colour, which can only be resolved
// against the picture's pixels and palette. Then come the key colour, the grid, the cut and the
// encoding. The frames pass from cut_cells to encode_sprite through the frame table and not
// through arguments, so the calls from the reset to the encoding must stay in this order.
int run_slice(const std::vector<std::string>& args) {
    const ParsedArgs parsed =
        parse_args(args, "slice", {"cell", "origin", "key-colour", "frames", "out"}, {});
    // Answered before the positional and required options are checked, so --help works without a
    // sheet or --out.
    if (parsed.help) {
        std::fputs(kHelp, stdout);
        return 0;
    }
    expect_positional(parsed, 1, kUsage);
    const std::optional<std::string> cell = option(parsed, "cell");
    const std::optional<std::string> out = option(parsed, "out");
    if (!cell) fail_usage("slice needs --cell WxH; usage: " + std::string(kUsage));
    if (!out) fail_usage("slice needs --out FILE.spr; usage: " + std::string(kUsage));
    const auto [cell_width, cell_height] = number_pair(*cell, 'x', "cell", "WxH");
    // The default goes through the same parser as a given origin. Its range is not checked here;
    // grid_takes decides below, once the picture's size is known.
    const auto [origin_x, origin_y] =
        number_pair(option(parsed, "origin").value_or("0,0"), ',', "origin", "X,Y");
    const int most = int_option(parsed, "frames", sprite::kSlotCount, 1, sprite::kSlotCount);
    if (cell_width < 1 || cell_height < 1 || cell_width > sprite::kMaxCellWidth ||
        cell_height > sprite::kMaxCellHeight) {
        fail_usage("--cell is " + *cell + "; a frame holds 1x1 to 320x200");
    }

    const std::string& path = parsed.positional[0];
    hw::Picture picture;
    hw::Palette palette{};
    read_sheet(path, picture, palette);
    // Has to happen before the grid is looked at: cells of colour 0 only are left out and frames
    // are trimmed to the pixels that are not 0, so the key colour must already be entry 0.
    if (const auto key = option(parsed, "key-colour")) {
        sprite::reset_frame_table();
        sprite::make_key_colour(static_cast<uint8_t>(key_entry(*key, picture, palette)), picture,
                                palette);
    }
    const sprite::Grid grid{origin_x, origin_y, cell_width, cell_height};
    if (!sprite::grid_takes(picture, grid)) {
        fail(path + ": a " + *cell + " cell at " + std::to_string(origin_x) + "," +
             std::to_string(origin_y) + " does not lie on the " + std::to_string(picture.width) +
             " x " + std::to_string(picture.height) + " picture");
    }
    std::vector<sprite::GridCell> cells = sprite::grid_cells(picture, grid);
    if (cells.empty()) fail(path + ": every cell of the grid is transparent (colour 0)");
    // The limit applies after the transparent cells are gone, so --frames 10 gives the first ten
    // cells with something in them. `most` is at most kSlotCount, so the list cannot outgrow the
    // frame table.
    if (cells.size() > static_cast<size_t>(most)) cells.resize(static_cast<size_t>(most));

    // encode_sprite takes no arguments and writes what the table holds, so the table is emptied
    // before cutting. It is emptied again once the encoded file is in `bytes`.
    sprite::reset_frame_table();
    if (!sprite::cut_cells(picture, grid, cells, 0)) fail("out of memory while cutting " + path);
    const std::vector<uint8_t> bytes = files::encode_sprite();
    sprite::reset_frame_table();
    // The output file is first touched by write_output below, so a failure up to this point leaves
    // an existing file as it was.
    if (bytes.empty()) fail("cannot make the sprite file of " + path);
    write_output(*out, bytes);
    return 0;
}

}  // namespace sprite_tool
