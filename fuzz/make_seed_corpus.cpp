// fuzz/make_seed_corpus.cpp -- writes the fuzz targets' seed corpora: valid files of each kind
// and a handful of odd ones, one folder per target.
//   make_seed_corpus OUT_DIR   ->  OUT_DIR/{sprite_file,pcx,palette_file,raw_image,
//                                  picture_colours,editor,picture_decoder}/...
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz/sample_files.h"
#include "hw/png_writer.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Counts the files written so far; write adds one for each and main prints the total at the end.
int written = 0;

// Makes the target's folder as needed and replaces a file of the same name, so a second run into
// the same OUT_DIR gives the same set. A file that cannot be opened ends the whole program with
// status 1, and the files written before it stay.
void write(const fs::path& dir, const std::string& name, const Bytes& bytes) {
    fs::create_directories(dir);
    std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "make_seed_corpus: cannot write %s\n", (dir / name).c_str());
        std::exit(1);
    }
    ++written;
}

// Works on its own copy, so the caller's bytes stay whole. Without the min, a length beyond the
// end would make resize pad the file with zeros instead of leaving it as it is.
Bytes cut(Bytes b, size_t n) {
    b.resize(std::min(n, b.size()));
    return b;
}

// Each seed starts from a fresh PcxLayout and changes only the fields under test, so a value set
// for one picture does not carry over to the next.
void pcx_seeds(const fs::path& dir) {
    using fuzz::PcxLayout;
    write(dir, "small.pcx", fuzz::make_pcx());
    PcxLayout full;
    full.width = 320;
    full.height = 200;
    write(dir, "full.pcx", fuzz::make_pcx(full));
    PcxLayout odd;
    odd.width = 33;
    odd.height = 7;
    write(dir, "odd_width.pcx", fuzz::make_pcx(odd));
    PcxLayout big;
    big.width = 400;
    big.height = 210;
    write(dir, "too_big.pcx", fuzz::make_pcx(big));
    PcxLayout offset;
    offset.xmin = 10;
    offset.ymin = 5;
    write(dir, "offset.pcx", fuzz::make_pcx(offset));
    PcxLayout wide_rows;
    wide_rows.width = 20;
    wide_rows.height = 4;
    // 90 bytes a row for 20 pixels: a reader has to step by the stored row length, not by the
    // width.
    wide_rows.bytes_per_line = 90;
    write(dir, "wide_rows.pcx", fuzz::make_pcx(wide_rows));
    PcxLayout no_marker;
    no_marker.palette_marker = false;
    write(dir, "no_marker.pcx", fuzz::make_pcx(no_marker));
    PcxLayout one;
    one.width = 1;
    one.height = 1;
    write(dir, "one_pixel.pcx", fuzz::make_pcx(one));
    PcxLayout v3;
    v3.version = 3;
    write(dir, "version3.pcx", fuzz::make_pcx(v3));
    PcxLayout four_bit;
    four_bit.bits_per_pixel = 4;
    write(dir, "four_bit.pcx", fuzz::make_pcx(four_bit));
    // 1 bit in four planes (16 colours from the header), and raw rows of a 256-colour picture.
    PcxLayout planar;
    planar.bits_per_pixel = 1;
    planar.planes = 4;
    planar.bytes_per_line = 8;
    write(dir, "planar16.pcx", fuzz::make_pcx(planar));
    Bytes raw = fuzz::make_pcx();
    // Byte 2 of a PCX header is the coding: 0 means the rows are not run-length coded, so the data
    // bytes count as pixels just as they stand.
    raw[2] = 0;
    write(dir, "raw.pcx", raw);
    // 24-bit: 8 bits in three planes, no palette.
    PcxLayout rgb;
    rgb.planes = 3;
    Bytes rgb24 = fuzz::make_pcx(rgb);
    // Takes off the palette at the end: its colours and the one marker byte before them.
    rgb24.resize(rgb24.size() - fuzz::kPcxPaletteBytes - 1);
    write(dir, "rgb24.pcx", rgb24);
    // 32-bit: red, green, blue and alpha in four planes.
    rgb.planes = 4;
    Bytes rgba32 = fuzz::make_pcx(rgb);
    rgba32.resize(rgba32.size() - fuzz::kPcxPaletteBytes - 1);
    write(dir, "rgba32.pcx", rgba32);
    // Runs that cross row ends, and a picture cut inside its data.
    Bytes crossing = fuzz::pcx_header(PcxLayout{});
    // 0xFF has its top two bits set, which marks a run, and its low six bits give the length 63.
    // The 50 runs make 50 x 63 = 3150 pixels, laid down without regard to where rows end.
    for (int i = 0; i < 50; ++i) {
        crossing.push_back(0xFF);
        crossing.push_back(static_cast<uint8_t>(i));
    }
    const Bytes palette = fuzz::pcx_palette_block(true);
    crossing.insert(crossing.end(), palette.begin(), palette.end());
    write(dir, "crossing_runs.pcx", crossing);
    write(dir, "cut.pcx", cut(fuzz::make_pcx(full), 3000));
    Bytes junk_after = fuzz::make_pcx();
    // The palette no longer ends the file, which is where a reader counting back from the end
    // looks for it.
    junk_after.insert(junk_after.end(), 40, 0x5A);
    write(dir, "junk_after_palette.pcx", junk_after);
}

void sprite_seeds(const fs::path& dir) {
    write(dir, "two_frames.spr", fuzz::make_two_frame_sprite());
    write(dir, "one_frame.spr", fuzz::make_sprite_file({fuzz::sample_frame(10, 5, 3)}, 1));
    std::vector<fuzz::SampleFrame> many;
    for (int i = 0; i < 99; ++i)
        many.push_back(fuzz::sample_frame(1, static_cast<int16_t>(1 + i % 3), i));
    write(dir, "99_frames.spr", fuzz::make_sprite_file(many, 99));
    fuzz::SampleFrame empty;
    empty.width = 0;
    empty.height = 7;
    // The second frame is 0 x 7, a record with no pixels after it. Such a file loads, but the
    // sprite target then expects encode_sprite to give nothing, since one frame has no image.
    write(dir, "empty_frame.spr", fuzz::make_sprite_file({fuzz::sample_frame(3, 3, 1), empty}, 2));
    // 320 x 200 = 64000 pixels, just under the 65535 that a frame may have.
    write(dir, "full_frame.spr", fuzz::make_sprite_file({fuzz::sample_frame(320, 200, 9)}, 1));
    Bytes lower = fuzz::make_two_frame_sprite();
    lower[0] = 't';
    write(dir, "lower_case_magic.spr", lower);
    write(dir, "cut.spr", cut(fuzz::make_two_frame_sprite(), 50));
    // The count is given apart from the frames, so this file claims 100 and holds one. The sprite
    // target expects a refusal, at the latest when no second record follows.
    write(dir, "count_100.spr", fuzz::make_sprite_file({fuzz::sample_frame(2, 2, 1)}, 100));
    Bytes extra = fuzz::make_two_frame_sprite();
    // The frames end before these 9 bytes, so the file still loads, and the target compares the
    // saved sprite only up to the last frame's end.
    extra.insert(extra.end(), 9, 0xEE);
    write(dir, "trailing_bytes.spr", extra);
}

void sheet_json_seeds(const fs::path& dir) {
    const std::string json = fuzz::kSampleSheetJson;
    write(dir, "two_frames.json", Bytes(json.begin(), json.end()));
    const std::string empty_frame =
        R"({"frames": [{"frame": {"x": 0, "y": 0, "w": 0, "h": 0}, "rx": 0, "ry": 0, "width": 0,)"
        R"( "height": 0, "hitboxCorners": {"hx1": 0, "hy1": 0, "hx2": 0, "hy2": 0}, "empty": true}],)"
        R"( "meta": {"scale": "1", "size": {"w": 6, "h": 2}}})";
    write(dir, "empty_frame.json", Bytes(empty_frame.begin(), empty_frame.end()));
    // Valid JSON of 60 arrays, one inside the other, to take the reader and the writer deep.
    const std::string nested = std::string(60, '[') + "1" + std::string(60, ']');
    write(dir, "nested.json", Bytes(nested.begin(), nested.end()));
}

void palette_seeds(const fs::path& dir) {
    write(dir, "palette.pal", fuzz::make_palette_file());
    write(dir, "three_bytes.pal", cut(fuzz::make_palette_file(), 3));
    write(dir, "empty.pal", {});
    Bytes big = fuzz::make_palette_file();
    big.insert(big.end(), 300, 0xFF);
    write(dir, "too_long.pal", big);
}

void raw_seeds(const fs::path& dir) {
    write(dir, "3x2.tvn", fuzz::make_raw_image(3, 2, 6));
    write(dir, "empty.tvn", fuzz::make_raw_image(0, 0, 0));
    // 181 x 181 = 32761 is the largest square within the limit of 32767 pixels; 182 x 182 would be
    // 33124.
    write(dir, "181x181.tvn", fuzz::make_raw_image(181, 181, 181 * 181));
    // Only 55 of the 400 pixels are supplied; the raw image target expects the other 345 to be 0.
    write(dir, "short.tvn", fuzz::make_raw_image(20, 20, 55));
    write(dir, "negative.tvn", fuzz::make_raw_image(-3, 4, 12));
    // Three of the four header bytes: the height's high byte is left to the slot's earlier value,
    // 0 in the target, so this still reads as 5 x 5, all pixels 0.
    write(dir, "header_only.tvn", cut(fuzz::make_raw_image(5, 5, 0), 3));
}

// Kind (0 palette, 1 RGB, 2 RGBA), width and height, transparent index, then colours and pixels.
Bytes picture_seed(int kind, int width, int height, int transparent, int colours, int seed) {
    Bytes b = {static_cast<uint8_t>(kind),        static_cast<uint8_t>(width),
               static_cast<uint8_t>(width >> 8),  static_cast<uint8_t>(height),
               static_cast<uint8_t>(height >> 8), static_cast<uint8_t>(transparent)};
    if (kind == 0) {
        b.push_back(static_cast<uint8_t>(colours));
        for (int i = 0; i < colours * 3; ++i) b.push_back(static_cast<uint8_t>(i * 37 + seed));
    }
    const int channels = kind == 0 ? 1 : kind == 1 ? 3 : 4;
    for (int i = 0; i < width * height * channels; ++i) {
        // Palette pixels run from 0 to colours, one past the last colour. With 16 colours and seed
        // 1 the first three are 1, 0 and 16, and 16 has no colour in the file.
        b.push_back(static_cast<uint8_t>((i * 101 + seed) % (kind == 0 ? colours + 1 : 256)));
    }
    return b;
}

void picture_seeds(const fs::path& dir) {
    // Index 7 is the transparent one here; the 255 in the other seeds means none.
    write(dir, "palette_16x8_t7", picture_seed(0, 16, 8, 7, 16, 1));
    write(dir, "palette_4x4", picture_seed(0, 4, 4, 255, 200, 2));
    write(dir, "rgb_12x10", picture_seed(1, 12, 10, 255, 0, 3));
    write(dir, "rgba_9x9", picture_seed(2, 9, 9, 255, 0, 4));
    write(dir, "rgb_many_40x30", picture_seed(1, 40, 30, 255, 0, 5));
    // The first 30 bytes of a PNG, enough for the header reader: the signature, then an IHDR chunk
    // giving 256 x 200, 8 bits, palette colour.
    write(dir, "png_head",
          Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0,   0, 0, 13, 'I', 'H', 'D',
                'R',  0,   0,   1,   0,    0,    0,    0,    200, 8, 3, 0,  0,   0});
}

void le(Bytes& b, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A BMP of w x h, `bits` a pixel, with `coding` (0 rows as they are, 1 RLE8, 3 bit fields) and
// `data` as its rows; a palette of 16 greys for 8 bits or fewer, masks 5-6-5 for bit fields.
Bytes bmp(int w, int h, int bits, int coding, const Bytes& data) {
    // The pixel data starts after 14 bytes of file header, 40 of picture header and this block: at
    // 54 + 64 = 118 with the greys, at 66 with the three masks.
    const int palette = bits <= 8 ? 16 * 4 : coding == 3 ? 12 : 0;
    Bytes b{'B', 'M'};
    le(b, static_cast<uint32_t>(54 + palette + data.size()), 4);
    le(b, 0, 4);
    le(b, static_cast<uint32_t>(54 + palette), 4);
    for (uint32_t v : {40u, static_cast<uint32_t>(w), static_cast<uint32_t>(h)}) le(b, v, 4);
    le(b, 1, 2);
    le(b, static_cast<uint32_t>(bits), 2);
    le(b, static_cast<uint32_t>(coding), 4);
    for (int i = 0; i < 3; ++i) le(b, 0, 4);
    le(b, bits <= 8 ? 16 : 0, 4);
    le(b, 0, 4);
    if (bits <= 8) {
        for (int i = 0; i < 16; ++i) le(b, static_cast<uint32_t>(i * 0x111111), 4);
    } else if (coding == 3) {
        for (uint32_t mask : {0xF800u, 0x07E0u, 0x001Fu}) le(b, mask, 4);
    }
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

// Small files of each kind the platform decodes, for the picture decoder target.
void decoder_seeds(const fs::path& dir) {
    // A row of 3 pixels takes 9 bytes and is padded to 12, so two rows make 24.
    write(dir, "bmp24.bmp", bmp(3, 2, 24, 0, Bytes(24, 0x5A)));
    // Two pixels of index 3, a jump one right and one down to column 3, then a run of 3 that
    // passes the end of the 4-pixel row, then the end mark.
    write(dir, "bmp_rle8.bmp", bmp(4, 2, 8, 1, Bytes{2, 3, 0, 2, 1, 1, 3, 7, 0, 1}));
    write(dir, "bmp565.bmp", bmp(2, 2, 16, 3, Bytes{0x1F, 0xF8, 0xE0, 0x07, 0, 0, 0xFF, 0xFF}));
    Bytes tga{0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 2, 0, 24, 0x20};
    // 0x82 repeats one pixel 3 times and 0x02 announces 3 pixels as they are: 6 in all, for 3 x 2.
    for (uint8_t v : {0x82, 10, 20, 30, 0x02, 1, 2, 3, 4, 5, 6, 7, 8, 9}) tga.push_back(v);
    write(dir, "rle24.tga", tga);
    Bytes tga16{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 16, 0};
    for (uint8_t v : {0x1F, 0x00, 0xE0, 0x03, 0x00, 0x7C, 0xFF, 0x7F}) tga16.push_back(v);
    write(dir, "plain16.tga", tga16);
    Bytes qoi{'q', 'o', 'i', 'f', 0, 0, 0, 2, 0, 0, 0, 2, 4, 0};
    // Four pixels, one by each of four codings: plain RGB, a difference of -1 in each channel
    // (0x55), RGBA, and a run of one (0xC0). Seven zeros and a 1 close the file.
    for (uint8_t v : {0xFE, 200, 10, 10, 0x55, 0xFF, 1, 2, 3, 128, 0xC0, 0, 0, 0, 0, 0, 0, 0, 1}) {
        qoi.push_back(v);
    }
    write(dir, "small.qoi", qoi);
    const Bytes rgba{255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 9, 9, 9, 255};
    write(dir, "rgba.png", hw::encode_png({2, 2, rgba, {}, false, true}));
    const Bytes indices{0, 1, 1, 0};
    const Bytes colours{0, 0, 0, 250, 200, 100};
    write(dir, "palette.png", hw::encode_png({2, 2, indices, colours, true, false}));
}

// The editor target reads each byte as a choice of the key stream; a few streams to start from.
void editor_seeds(const fs::path& dir) {
    Bytes counting;
    for (int i = 0; i < 256; ++i) counting.push_back(static_cast<uint8_t>(i));
    write(dir, "counting", counting);
    Bytes commands;
    for (int i = 0; i < 64; ++i) {
        for (int b : {6, i % 5, 50, 1, 3}) commands.push_back(static_cast<uint8_t>(b));
    }
    write(dir, "file_commands", commands);
    Bytes mixed;
    // 251 is prime, so the values 0 to 250 each come once before the stream repeats at byte 251.
    for (int i = 0; i < 300; ++i) mixed.push_back(static_cast<uint8_t>((i * 97 + 13) % 251));
    write(dir, "mixed", mixed);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_seed_corpus OUT_DIR\n");
        return 2;
    }
    const fs::path out = argv[1];
    // Each folder name is the target's file name without its fuzz_ prefix.
    pcx_seeds(out / "pcx");
    sprite_seeds(out / "sprite_file");
    palette_seeds(out / "palette_file");
    raw_seeds(out / "raw_image");
    picture_seeds(out / "picture_colours");
    editor_seeds(out / "editor");
    decoder_seeds(out / "picture_decoder");
    sheet_json_seeds(out / "sheet_json");
    std::printf("make_seed_corpus: %d files in %s\n", written, out.c_str());
    return 0;
}
