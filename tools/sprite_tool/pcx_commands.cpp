// tools/sprite_tool/pcx_commands.cpp -- `pcx-to-png` and `png-to-pcx`: 256-colour pictures of at
// most 320 x 200, the size of the editor's screen, with pixels and palette kept exactly.
#include <cstdio>
#include <memory>

#include "files/byte_reader.h"
#include "files/pcx.h"
#include "files/pcx_header.h"
#include "files/pcx_writer.h"
#include "hw/video.h"
#include "tools/sprite_tool/args.h"
#include "tools/sprite_tool/palette_input.h"
#include "tools/sprite_tool/png_io.h"
#include "tools/sprite_tool/tool.h"

namespace sprite_tool {
namespace {

// Converts 256-colour pictures between PCX and PNG in both directions without changing a pixel
// index. Each command parses its arguments, decodes the input into memory, checks it, fills or
// reads an IndexedImage and encodes the other format. The output is written as the last step, so
// input that is refused never reaches write_output. The PCX direction goes through a screen-sized
// canvas, which is why the size limit matters to the copying as well as to the editor.
constexpr char kPcxToPngUsage[] = "fernleaf-sprite pcx-to-png PICTURE.pcx OUT.png";
constexpr char kPcxToPngHelp[] =
    "Usage: fernleaf-sprite pcx-to-png PICTURE.pcx OUT.png\n"
    "\n"
    "Converts a 256-colour PCX picture (8 bits in one plane, at most 320 x 200) into an 8-bit\n"
    "palette PNG with the same pixels and the picture's 256 colours exactly as the file holds\n"
    "them (the editor shows each value shifted right by 2).\n"
    "\n"
    "  --help   show this page\n";

constexpr char kPngToPcxUsage[] = "fernleaf-sprite png-to-pcx IN.png OUT.pcx";
constexpr char kPngToPcxHelp[] =
    "Usage: fernleaf-sprite png-to-pcx IN.png OUT.pcx\n"
    "\n"
    "Converts an indexed PNG (palette of at most 256 colours, bit depth 1, 2, 4 or 8; at most\n"
    "320 x 200) into a 256-colour PCX picture the editor loads with F3: 8 bits in one plane,\n"
    "run-length coded, the palette after the 12 byte. Colours the PNG does not have are black.\n"
    "Truecolour and greyscale PNGs are refused: nothing is quantised.\n"
    "\n"
    "  --help   show this page\n";

using files::kPcxHeaderBytes;
using files::kPcxPaletteBytes;

// Exactly 320 x 200 passes and a width of 321 is refused. The 64-bit parameters take sizes
// computed from header fields before they are narrowed to int.
void check_picture_size(const std::string& path, int64_t width, int64_t height) {
    if (width > hw::kScreenWidth || height > hw::kScreenHeight) {
        fail(path + " is " + std::to_string(width) + " x " + std::to_string(height) +
             "; the editor's pictures are at most 320 x 200");
    }
}

}  // namespace

int run_pcx_to_png(const std::vector<std::string>& args) {
    const ParsedArgs parsed = parse_args(args, "pcx-to-png", {}, {});
    if (parsed.help) {
        std::fputs(kPcxToPngHelp, stdout);
        return 0;
    }
    expect_positional(parsed, 2, kPcxToPngUsage);
    const std::string& in = parsed.positional[0];
    const std::vector<uint8_t> bytes = read_input(in, kMaxPictureBytes);
    auto canvas = std::make_unique<hw::Canvas>();
    hw::Palette palette6{};
    // The length is tested first, so a short file is refused without decoding, and the pointer to
    // the last 768 bytes further down stays inside the buffer.
    if (bytes.size() < kPcxHeaderBytes + kPcxPaletteBytes ||
        !files::decode_pcx(bytes, *canvas, palette6)) {
        fail(in + " is not a 256-colour PCX picture");
    }
    // The size the header gives (Xmin, Ymin, Xmax, Ymax); the decoder put the picture top-left.
    files::ByteReader reader(bytes);
    const files::PcxHeader header = files::read_pcx_header(reader);
    // The corners are inclusive, hence the 1: x_min 0 and x_max 319 give a width of 320.
    const int64_t width = int64_t{header.x_max} - header.x_min + 1;
    const int64_t height = int64_t{header.y_max} - header.y_min + 1;
    // Has to come before the copy below, which would otherwise read past the canvas for a larger
    // header size.
    check_picture_size(in, width, height);
    IndexedImage image;
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    for (int y = 0; y < image.height; ++y) {
        // Canvas rows lie a full screen width apart whatever the picture's width, so a picture 100
        // wide takes 100 bytes and skips the other 220.
        const auto* row = canvas->data() + static_cast<size_t>(y) * hw::kScreenWidth;
        image.pixels.insert(image.pixels.end(), row, row + image.width);
    }
    // The file's 8-bit colours when the standard place (the last 768 bytes) holds the palette
    // the editor read; otherwise the editor's 6-bit colours widened.
    const uint8_t* last = bytes.data() + bytes.size() - kPcxPaletteBytes;
    bool exact = true;
    // The decoder's colours have 6 bits, so the file's bytes are compared after dropping their low
    // two: 255 becomes 63. One differing byte among the 768 is enough to give up the exact copy.
    for (size_t i = 0; i < kPcxPaletteBytes; ++i) exact = exact && (last[i] >> 2) == palette6[i];
    if (exact) {
        image.palette.assign(last, last + kPcxPaletteBytes);
    } else {
        image.palette = widen_palette(palette6.data());
    }
    // No transparent colour is asked for: index 0 is an ordinary colour in a picture.
    const std::vector<uint8_t> png = encode_indexed_png(image, false);
    if (png.empty()) fail("cannot encode " + in + " as PNG");
    write_output(parsed.positional[1], png);
    return 0;
}

int run_png_to_pcx(const std::vector<std::string>& args) {
    const ParsedArgs parsed = parse_args(args, "png-to-pcx", {}, {});
    if (parsed.help) {
        std::fputs(kPngToPcxHelp, stdout);
        return 0;
    }
    expect_positional(parsed, 2, kPngToPcxUsage);
    const std::string& in = parsed.positional[0];
    IndexedImage image;
    std::string error;
    if (!decode_indexed_png(read_input(in), image, error)) fail(in + ": " + error);
    check_picture_size(in, image.width, image.height);
    // Three bytes make an entry, so 48 palette bytes are 16 colours and the valid indices are 0 to
    // 15.
    const size_t colors = image.palette.size() / 3;
    // Must run on the palette as the PNG gave it. Once padded to 256 entries, no byte value would
    // be out of range and a bad index would turn black unnoticed.
    for (const uint8_t index : image.pixels) {
        if (index >= colors) {
            fail(in + ": a pixel uses colour " + std::to_string(index) + " of a " +
                 std::to_string(colors) + "-colour palette");
        }
    }
    std::vector<uint8_t> palette8 = image.palette;
    // The PCX palette has a fixed length, so a 16-colour palette grows from 48 to 768 bytes, the
    // rest being zeros.
    palette8.resize(kPcxPaletteBytes, 0);
    const std::vector<uint8_t> pcx =
        files::encode_pcx(image.width, image.height, image.pixels, palette8);
    if (pcx.empty()) fail("cannot encode " + in + " as PCX");
    write_output(parsed.positional[1], pcx);
    return 0;
}

}  // namespace sprite_tool
