// tests/picture_bombs_test.cpp -- pictures are bounded by what is legal, not by what a file
// claims: small files whose headers claim huge pictures (the size hidden in a GIF's image, after
// a JPEG marker without a length, data cut short) are refused without taking memory, and a
// large picture that is legal loads within 1.5 times its RGBA size plus 64 MiB. Each load runs
// in a child process whose peak resident memory is read from the system.
#include "tests/picture_bombs.h"

#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "editor/picture_load.h"
#include "hw/pixels.h"
#include "tests/headless_test_support.h"
#include "tests/jpeg_fixture.h"
#include "tests/sanitizer.h"

namespace {

constexpr int64_t kMiB = int64_t{1} << 20;

// A field of /proc/self/status in kB ("VmRSS", "VmHWM"), as bytes.
int64_t status_bytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string name;
    while (status >> name) {
        if (name == std::string(field) + ":") {
            int64_t kb = 0;
            status >> kb;
            return kb * 1024;
        }
        status.ignore(4096, '\n');
    }
    return -1;
}

struct ChildRun {
    int status = -1;           // what `work` returned, or -1 when the child did not end normally
    int64_t peak_growth = -1;  // peak resident memory less what the child began with
};

// Runs `work` in a child process, as a separate run of the program would.
ChildRun in_child(const std::function<int()>& work) {
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        close(pipe_ends[0]);
        const int64_t start = status_bytes("VmRSS");
        const int result = work();
        const int64_t growth = status_bytes("VmHWM") - start;
        if (write(pipe_ends[1], &growth, sizeof growth) != sizeof growth) _exit(99);
        _exit(result);
    }
    close(pipe_ends[1]);
    ChildRun run;
    if (read(pipe_ends[0], &run.peak_growth, sizeof run.peak_growth) != sizeof run.peak_growth) {
        run.peak_growth = -1;
    }
    close(pipe_ends[0]);
    int status = 0;
    if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)) {
        run.status = WEXITSTATUS(status);
    }
    return run;
}

// A pattern of 15 x 15 colours: the first row repeats every 15 pixels.
bool has_pattern(const hw::Picture& picture) {
    const std::vector<uint8_t>& p = picture.pixels;
    const size_t width = static_cast<size_t>(picture.width);
    return p.size() == width * static_cast<size_t>(picture.height) && p.size() > width &&
           p[0] != p[1] && p[0] == p[15] && p[0] != p[width];
}

int load(const std::string& path) {
    hw::Picture picture;
    hw::Palette palette{};
    const editor::PictureLoad result = editor::read_picture_file(path.c_str(), picture, palette);
    if (result == editor::PictureLoad::kRefused) return 1;
    return has_pattern(picture) ? 0 : 2;
}

TEST(PictureBombs, SmallFilesClaimingHugePicturesAreRefusedWithoutTakingMemory) {
    headless_test::TempDir dir;
    for (const picture_bombs::Bomb& bomb : picture_bombs::all()) {
        const std::string path = dir.file("bomb");
        headless_test::write_text_file(path, std::string(bomb.bytes.begin(), bomb.bytes.end()));
        const ChildRun run = in_child([&] { return load(path); });
        EXPECT_EQ(run.status, 1) << bomb.what << " was not refused";
        if (!test_build::kMemoryIsTheProgramsOwn) continue;
        EXPECT_GE(run.peak_growth, 0) << bomb.what;
        EXPECT_LT(run.peak_growth, 64 * kMiB) << bomb.what;
    }
}

// 8192 x 8192 (64 million pixels, 256 MiB as RGBA), written a row at a time: RGBA, grey and
// alpha, or 225 colours of a palette with a tRNS of part alpha, all in the pattern has_pattern
// looks for.
bool write_large_png(const std::string& path, int side, int colour_type = PNG_COLOR_TYPE_RGBA) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<uint8_t> row(static_cast<size_t>(side) * 4);
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, static_cast<png_uint_32>(side), static_cast<png_uint_32>(side), 8,
                 colour_type, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette(225);
    for (int i = 0; i < 225; ++i) {
        palette[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(i * 7), 0x80};
    }
    const uint8_t alpha[] = {255, 255, 200};
    if (colour_type == PNG_COLOR_TYPE_PALETTE) {
        png_set_PLTE(png, info, palette.data(), 225);
        png_set_tRNS(png, info, alpha, 3, nullptr);
    }
    png_write_info(png, info);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const auto colour = static_cast<uint8_t>((x % 15) * 15 + y % 15);
            if (colour_type == PNG_COLOR_TYPE_PALETTE) {
                row[static_cast<size_t>(x)] = colour;
            } else if (colour_type == PNG_COLOR_TYPE_GRAY_ALPHA) {
                // Greys apart by 4 or more, as 6-bit palette entries tell them apart.
                row[static_cast<size_t>(x) * 2] = static_cast<uint8_t>((x % 15) * 17 + y % 2 * 4);
                row[static_cast<size_t>(x) * 2 + 1] = 255;
            } else {
                uint8_t* p = row.data() + static_cast<size_t>(x) * 4;
                p[0] = static_cast<uint8_t>((x % 15) * 17);
                p[1] = static_cast<uint8_t>((y % 15) * 17);
                p[2] = 0x80;
                p[3] = 255;
            }
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
}

TEST(PictureBombs, ALargeLegalPngLoadsWithinItsMemoryBound) {
    headless_test::TempDir dir;
    const int side = 8192;
    const std::pair<const char*, int> kinds[] = {
        {"RGBA", PNG_COLOR_TYPE_RGBA},
        {"grey and alpha", PNG_COLOR_TYPE_GRAY_ALPHA},
        {"palette with part alpha", PNG_COLOR_TYPE_PALETTE},
    };
    for (const auto& [what, colour_type] : kinds) {
        const std::string path = dir.file("large.png");
        ASSERT_TRUE(write_large_png(path, side, colour_type)) << what;
        const ChildRun run = in_child([&] { return load(path); });
        EXPECT_EQ(run.status, 0) << what << " was refused (1) or its pixels are wrong (2)";
        const int64_t rgba = int64_t{side} * side * 4;
        if (!test_build::kMemoryIsTheProgramsOwn) continue;
        EXPECT_GT(run.peak_growth, rgba / 2) << what << " was never decoded whole";
        EXPECT_LE(run.peak_growth, rgba * 3 / 2 + 64 * kMiB) << what;
    }
}

// The pattern of write_large_png as red, green, blue.
void pattern_pixel(int x, int y, uint8_t* rgb) {
    rgb[0] = static_cast<uint8_t>((x % 15) * 17);
    rgb[1] = static_cast<uint8_t>((y % 15) * 17);
    rgb[2] = 0x80;
}

using picture_bombs::Bytes;

// The headers of an uncompressed BMP of side x side pixels of `bits`, bottom up, with room
// made for its rows.
Bytes bmp_header(int side, int bits) {
    Bytes b;
    const uint32_t pitch = static_cast<uint32_t>(side) * static_cast<uint32_t>(bits / 8);
    picture_bombs::text(b, "BM");
    picture_bombs::le32(b, 54 + pitch * static_cast<uint32_t>(side));
    picture_bombs::le32(b, 0);
    picture_bombs::le32(b, 54);
    picture_bombs::le32(b, 40);
    picture_bombs::le32(b, static_cast<uint32_t>(side));
    picture_bombs::le32(b, static_cast<uint32_t>(side));
    picture_bombs::le16(b, 1);
    picture_bombs::le16(b, bits);
    b.resize(54, 0);
    b.reserve(b.size() + size_t{pitch} * static_cast<size_t>(side));
    return b;
}

// An uncompressed BMP of 24 bits, bottom up.
Bytes large_bmp(int side) {
    Bytes b = bmp_header(side, 24);
    for (int y = side - 1; y >= 0; --y) {
        for (int x = 0; x < side; ++x) {
            uint8_t rgb[3];
            pattern_pixel(x, y, rgb);
            picture_bombs::put(b, {rgb[2], rgb[1], rgb[0]});
        }
    }
    return b;
}

// A BMP of 32-bit fields (alpha, red, green, blue) in a version 5 header, top down.
Bytes large_bitfield_bmp(int side) {
    Bytes b;
    const uint32_t pitch = static_cast<uint32_t>(side) * 4;
    picture_bombs::text(b, "BM");
    picture_bombs::le32(b, 138 + pitch * static_cast<uint32_t>(side));
    picture_bombs::le32(b, 0);
    picture_bombs::le32(b, 138);
    picture_bombs::le32(b, 124);
    picture_bombs::le32(b, static_cast<uint32_t>(side));
    picture_bombs::le32(b, static_cast<uint32_t>(-side));
    picture_bombs::le16(b, 1);
    picture_bombs::le16(b, 32);
    picture_bombs::le32(b, 3);
    b.resize(54, 0);
    for (uint32_t mask : {0xFF0000u, 0xFF00u, 0xFFu, 0xFF000000u}) picture_bombs::le32(b, mask);
    b.resize(138, 0);
    b.reserve(b.size() + size_t{pitch} * static_cast<size_t>(side));
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            uint8_t rgb[3];
            pattern_pixel(x, y, rgb);
            picture_bombs::put(b, {rgb[2], rgb[1], rgb[0], 255});
        }
    }
    return b;
}

// The header of a TGA of true colour, `type` 2 stored as it is or 10 in packets.
Bytes tga_header(int side, uint8_t type, uint8_t bits, uint8_t flags) {
    Bytes b{0, 0, type, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    picture_bombs::le16(b, side);
    picture_bombs::le16(b, side);
    picture_bombs::put(b, {bits, flags});
    return b;
}

// A TGA of 16 bits (5 a channel), bottom up, stored as it is.
Bytes large_tga16(int side) {
    Bytes b = tga_header(side, 2, 16, 0);
    b.reserve(b.size() + size_t{2} * static_cast<size_t>(side) * static_cast<size_t>(side));
    for (int y = side - 1; y >= 0; --y) {
        for (int x = 0; x < side; ++x) {
            uint8_t rgb[3];
            pattern_pixel(x, y, rgb);
            picture_bombs::le16(b, (rgb[0] >> 3) << 10 | (rgb[1] >> 3) << 5 | rgb[2] >> 3);
        }
    }
    return b;
}

// A TGA of 32 bits, top down, in packets of 128 pixels as they come.
Bytes large_tga(int side) {
    Bytes b = tga_header(side, 10, 32, 0x28);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            if (x % 128 == 0) b.push_back(static_cast<uint8_t>(std::min(128, side - x) - 1));
            uint8_t rgb[3];
            pattern_pixel(x, y, rgb);
            picture_bombs::put(b, {rgb[2], rgb[1], rgb[0], 255});
        }
    }
    return b;
}

// A QOI of the pattern: each pixel from the colour index when it is there, else in full.
Bytes large_qoi(int side) {
    Bytes b;
    picture_bombs::text(b, "qoif");
    picture_bombs::be32(b, static_cast<uint32_t>(side));
    picture_bombs::be32(b, static_cast<uint32_t>(side));
    picture_bombs::put(b, {3, 0});
    uint8_t index[64][3] = {};
    bool seen[64] = {};
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            uint8_t rgb[3];
            pattern_pixel(x, y, rgb);
            const int slot = (rgb[0] * 3 + rgb[1] * 5 + rgb[2] * 7 + 255 * 11) % 64;
            if (seen[slot] && std::equal(rgb, rgb + 3, index[slot])) {
                b.push_back(static_cast<uint8_t>(slot));
                continue;
            }
            seen[slot] = true;
            std::copy(rgb, rgb + 3, index[slot]);
            picture_bombs::put(b, {0xFE, rgb[0], rgb[1], rgb[2]});
        }
    }
    picture_bombs::put(b, {0, 0, 0, 0, 0, 0, 0, 1});
    return b;
}

// A PCX of 24 bits in three planes, its rows stored as they are.
Bytes large_pcx(int side) {
    Bytes b(128, 0);
    b[0] = 10;
    b[1] = 5;
    b[3] = 8;
    b[8] = b[10] = static_cast<uint8_t>(side - 1);
    b[9] = b[11] = static_cast<uint8_t>((side - 1) >> 8);
    b[65] = 3;
    b[66] = static_cast<uint8_t>(side);
    b[67] = static_cast<uint8_t>(side >> 8);
    b[68] = 1;
    b.reserve(b.size() + size_t{3} * static_cast<size_t>(side) * static_cast<size_t>(side));
    for (int y = 0; y < side; ++y) {
        for (int plane = 0; plane < 3; ++plane) {
            for (int x = 0; x < side; ++x) {
                uint8_t rgb[3];
                pattern_pixel(x, y, rgb);
                b.push_back(rgb[plane]);
            }
        }
    }
    return b;
}

// A BMP of 32 bits of 512 colours, which the load must reduce to 255.
Bytes large_many_coloured_bmp(int side) {
    Bytes b = bmp_header(side, 32);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const int colour = (x * 7 + y * 13) % 512;
            picture_bombs::put(b, {static_cast<uint8_t>(colour * 4), static_cast<uint8_t>(y * 31),
                                   static_cast<uint8_t>((colour >> 6) * 32), 255});
        }
    }
    return b;
}

// A JPEG of the pattern: progressive, its colours halved both ways, as cameras and editors
// commonly write them, or of four components (the pattern as cyan, magenta, yellow, and black
// at full), as print work is.
Bytes large_jpeg(int side, bool cmyk) {
    jpeg_fixture::JpegForm form;
    form.quality = 75;
    if (cmyk) {
        form.progressive = false;
        form.four = JCS_CMYK;
    } else {
        form.subsampled = true;
    }
    return jpeg_fixture::libjpeg_file(
        side, side, form, [](int x, int y, uint8_t* p, int) { pattern_pixel(x, y, p); });
}

Bytes large_progressive_jpeg(int side) {
    return large_jpeg(side, false);
}

Bytes large_cmyk_jpeg(int side) {
    return large_jpeg(side, true);
}

// The load reads the file itself: what is measured is the file and its decoding together, and a
// file as large as the picture's RGBA rows must not be held whole beside them.
TEST(PictureBombs, LargeLegalPicturesOfEveryKindLoadWithinTheirMemoryBound) {
    const int side = 8192;
    const int64_t rgba = int64_t{side} * side * 4;
    struct Case {
        const char* what;
        Bytes (*make)(int);
        editor::PictureLoad expected;
        bool exact = true;  // the pixels are the pattern's (a lossy JPEG's are not)
    };
    headless_test::TempDir dir;
    for (const Case& c :
         {Case{"BMP", large_bmp, editor::PictureLoad::kLoaded},
          Case{"BMP of 32-bit fields", large_bitfield_bmp, editor::PictureLoad::kLoaded},
          Case{"TGA", large_tga, editor::PictureLoad::kLoaded},
          Case{"TGA of 16 bits", large_tga16, editor::PictureLoad::kLoaded},
          Case{"QOI", large_qoi, editor::PictureLoad::kLoaded},
          Case{"PCX of 24 bits", large_pcx, editor::PictureLoad::kLoaded},
          Case{"BMP of 512 colours", large_many_coloured_bmp, editor::PictureLoad::kReduced, false},
          Case{"progressive JPEG", large_progressive_jpeg, editor::PictureLoad::kReduced, false},
          Case{"CMYK JPEG", large_cmyk_jpeg, editor::PictureLoad::kReduced, false}}) {
        const std::string path = dir.file("large");
        {
            const Bytes file = c.make(side);
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(file.data()),
                      static_cast<std::streamsize>(file.size()));
            ASSERT_TRUE(out.good()) << c.what;
        }
        const ChildRun run = in_child([&] {
            hw::Picture picture;
            hw::Palette palette{};
            const editor::PictureLoad result =
                editor::read_picture_file(path.c_str(), picture, palette);
            if (result != c.expected) return 1;
            if (picture.width != side || picture.height != side) return 2;
            return !c.exact || has_pattern(picture) ? 0 : 2;
        });
        EXPECT_EQ(run.status, 0) << c.what
                                 << " was not loaded as it should (1) or its pixels are wrong (2)";
        if (!test_build::kMemoryIsTheProgramsOwn) continue;
        EXPECT_GT(run.peak_growth, rgba / 2) << c.what << " was never decoded whole";
        EXPECT_LE(run.peak_growth, rgba * 3 / 2 + 64 * kMiB) << c.what;
    }
}

// A JPEG cut short is refused where its data ends, before libjpeg makes up the rest of the
// picture (or of a progressive one's coefficients) out of nothing.
TEST(PictureBombs, AJpegCutShortIsRefusedWhereItsDataEnds) {
    headless_test::TempDir dir;
    struct Case {
        const char* what;
        Bytes (*make)(int);
    };
    for (const Case& c : {Case{"progressive JPEG", large_progressive_jpeg},
                          Case{"sequential JPEG of four components", large_cmyk_jpeg}}) {
        Bytes file = c.make(8192);
        ASSERT_GT(file.size(), 4096u) << c.what;
        file.resize(4096);
        const std::string path = dir.file("cut.jpg");
        headless_test::write_text_file(path, std::string(file.begin(), file.end()));
        const ChildRun run = in_child([&] { return load(path); });
        EXPECT_EQ(run.status, 1) << c.what << " cut short was not refused";
        if (!test_build::kMemoryIsTheProgramsOwn) continue;
        EXPECT_LT(run.peak_growth, 64 * kMiB) << c.what;
    }
}

}  // namespace
