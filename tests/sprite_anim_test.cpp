// tests/sprite_anim_test.cpp -- `fernleaf-sprite anim` decoded back with giflib: one image a
// frame at its place around the anchor, the delays the rate gives, the endless loop, the hit
// box, a range of frames, and refusals that leave no file; the animated WebP decoded with
// libwebp's demuxer against the GIF.
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <webp/demux.h>

#include <cstring>
#include <filesystem>
#include <numeric>
#include <string>
#include <vector>

#include "tests/sprite_tool_test_support.h"

namespace {

using namespace tool_test;

// Holds copies of what the tests compare, so nothing here points into giflib's memory. Images are
// palette indexes, one byte a pixel, row by row, and delays are in hundredths of a second. A file
// that cannot be decoded leaves the defaults, with no images and a width of 0.
struct DecodedGif {
    int width = 0;
    int height = 0;
    std::vector<Bytes> images;
    std::vector<int> delays;
    std::vector<int> transparent;  // per image, -1 for none
    bool loops_forever = false;
    Bytes palette;  // 768 bytes
};

// Slurps the whole file, then copies out the size, palette, pixels, timing and loop mark before
// closing. A failed open or read is reported as an empty result and not as a test failure here, so
// callers must assert the size or image count before they index into pixels.
DecodedGif decode_gif(const std::string& path) {
    DecodedGif out;
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    if (gif == nullptr) return out;
    if (DGifSlurp(gif) == GIF_OK) {
        out.width = gif->SWidth;
        out.height = gif->SHeight;
        if (gif->SColorMap != nullptr) {
            for (int i = 0; i < gif->SColorMap->ColorCount; ++i) {
                const GifColorType c = gif->SColorMap->Colors[i];
                out.palette.insert(out.palette.end(), {c.Red, c.Green, c.Blue});
            }
        }
        for (int i = 0; i < gif->ImageCount; ++i) {
            const SavedImage& image = gif->SavedImages[i];
            // Images must cover the full canvas, because at() uses the canvas width as the row
            // length when it indexes an image.
            EXPECT_EQ(image.ImageDesc.Width, gif->SWidth);
            EXPECT_EQ(image.ImageDesc.Height, gif->SHeight);
            const size_t size = static_cast<size_t>(image.ImageDesc.Width) * image.ImageDesc.Height;
            out.images.emplace_back(image.RasterBits, image.RasterBits + size);
            GraphicsControlBlock gcb{};
            DGifSavedExtensionToGCB(gif, i, &gcb);
            out.delays.push_back(gcb.DelayTime);
            out.transparent.push_back(gcb.TransparentColor);
        }
        // giflib keeps the blocks before an image with that image; the loop block comes first.
        auto find_loop = [&](const ExtensionBlock* blocks, int count) {
            // The loop mark is two neighbouring blocks, the application name and its data, so the
            // search stops one short of the end. With a count of 0 the block pointer is not
            // touched.
            for (int i = 0; i + 1 < count; ++i) {
                const ExtensionBlock& b = blocks[i];
                const ExtensionBlock& sub = blocks[i + 1];
                // The data block holds a 1 and then a 16-bit loop count, low byte first. A count
                // of 0 means repeat without end, so a finite count does not match.
                if (b.Function == APPLICATION_EXT_FUNC_CODE && b.ByteCount == 11 &&
                    std::memcmp(b.Bytes, "NETSCAPE2.0", 11) == 0 && sub.ByteCount == 3 &&
                    sub.Bytes[0] == 1 && sub.Bytes[1] == 0 && sub.Bytes[2] == 0) {
                    return true;
                }
            }
            return false;
        };
        // The mark may be stored with the file or with the first image, so both are searched. The
        // image count is tested first because a file without images has no entry 0.
        out.loops_forever =
            find_loop(gif->ExtensionBlocks, gif->ExtensionBlockCount) ||
            (gif->ImageCount > 0 && find_loop(gif->SavedImages[0].ExtensionBlocks,
                                              gif->SavedImages[0].ExtensionBlockCount));
    }
    // Closing frees giflib's pixels, colours and blocks, which is why they were copied above. It
    // also runs when the slurp failed.
    DGifCloseFile(gif, &error);
    return out;
}

// Frame 1: 4 x 3 at (-3, -2) from the anchor, a see-through pixel in its corner; frame 2: no
// image; frame 3: 2 x 2 at (2, 1), hit box (0,0)-(3,2) reaching past its image.
Bytes walk_file() {
    Bytes first = counting_pixels(12, 1);
    first[0] = 0;
    return sprite_file({
        {{-3, -2, 4, 3, 0, 0, 3, 2}, first},
        {{0, 0, 0, 0, 0, 0, 0, 0}, {}},
        {{2, 1, 2, 2, 0, 0, 3, 2}, {7, 8, 9, 10}},
    });
}

// Makes a private folder with the two input files. Tests create one as a local, so their output
// files cannot meet.
struct Fixture {
    TempDir dir;
    Fixture() {
        write_bytes(dir.file("walk.spr"), walk_file());
        Bytes palette(768);
        // Values stay within 6 bits, 0 to 63. Colour 7 takes bytes 21, 22 and 23, and the palette
        // check below relies on that red value of 21.
        for (size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<uint8_t>(i % 64);
        write_bytes(dir.file("colours.pal"), palette);
    }
    // The output name is fixed, so a second run writes to the same walk.gif. Decode one result
    // before asking for the next.
    RunResult anim(const std::string& options) {
        return run_tool(dir, "anim walk.spr --palette colours.pal --out walk.gif " + options);
    }
};

// The pixel of `gif` image `image` at `x`, `y` from the anchor, where the anchor stands at
// (ax, ay) of the canvas.
int at(const DecodedGif& gif, size_t image, int ax, int ay, int x, int y) {
    // With the anchor at (3, 2) on a canvas 7 wide, (-3, -2) is index 0 and (2, 1) is 3 * 7 + 5 =
    // 26. Nothing checks the range, so the caller must have confirmed the canvas size and image
    // count.
    return gif.images[image][static_cast<size_t>((ay + y) * gif.width + ax + x)];
}

TEST(SpriteAnim, EveryFrameStandsAtItsOffsetFromOneAnchor) {
    Fixture f;
    const RunResult r = f.anim("--fps 30");
    ASSERT_EQ(r.status, 0) << r.err;
    const DecodedGif gif = decode_gif(f.dir.file("walk.gif"));
    // From x -3 to 3 and y -2 to 2 around the anchor.
    ASSERT_EQ(gif.width, 7);
    // Only the images count towards the canvas here. Frame 3's hit box reaches x 5 and y 3, but
    // without --hitbox it does not widen it.
    ASSERT_EQ(gif.height, 5);
    // Frame 2 has no image yet still takes its place as a blank picture, which keeps its share of
    // the time.
    ASSERT_EQ(gif.images.size(), 3u);
    EXPECT_TRUE(gif.loops_forever);
    EXPECT_EQ(gif.transparent, (std::vector<int>{0, 0, 0}));
    // 30 a second: ends at 3.3, 6.7 and 10 hundredths.
    EXPECT_EQ(gif.delays, (std::vector<int>{3, 4, 3}));
    const int ax = 3, ay = 2;
    const Bytes first = counting_pixels(12, 1);
    for (int y = -2; y <= 2; ++y) {
        for (int x = -3; x <= 3; ++x) {
            const bool in_first = x < 1 && y < 1;
            // The corner is left out because walk_file() cleared it, while this fresh copy of the
            // pixels still has its value. For (0, 0) the index is 2 * 4 + 3 = 11, the last of the
            // twelve.
            const int want1 = in_first && !(x == -3 && y == -2)
                                  ? first[static_cast<size_t>((y + 2) * 4 + x + 3)]
                                  : 0;
            EXPECT_EQ(at(gif, 0, ax, ay, x, y), want1) << x << "," << y;
            EXPECT_EQ(at(gif, 1, ax, ay, x, y), 0) << "frame without an image";
            const bool in_third = x >= 2 && y >= 1;
            const int want3 = in_third ? 7 + (y - 1) * 2 + (x - 2) : 0;
            EXPECT_EQ(at(gif, 2, ax, ay, x, y), want3) << x << "," << y;
        }
    }
    // The palette is the file's 6-bit colours widened as the sheets are.
    ASSERT_EQ(gif.palette.size(), 768u);
    // Red of colour 7 is 21, which widens to 84 | 1 = 85: the top two bits are repeated at the
    // bottom, so 63 becomes a full 255.
    EXPECT_EQ(gif.palette[3 * 7], (7 * 3 % 64) << 2 | (7 * 3 % 64) >> 4);
}

struct DecodedWebp {
    int width = 0;
    int height = 0;
    uint32_t loops = 1;
    std::vector<Bytes> images;  // RGBA
    std::vector<int> ends_ms;   // each frame's end time
};

DecodedWebp decode_webp(const std::string& path) {
    DecodedWebp out;
    const Bytes bytes = read_bytes(path);
    const WebPData data{bytes.data(), bytes.size()};
    WebPAnimDecoderOptions options;
    WebPAnimDecoderOptionsInit(&options);
    options.color_mode = MODE_RGBA;
    WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
    if (decoder == nullptr) return out;
    WebPAnimInfo info;
    if (WebPAnimDecoderGetInfo(decoder, &info)) {
        out.width = static_cast<int>(info.canvas_width);
        out.height = static_cast<int>(info.canvas_height);
        out.loops = info.loop_count;
        uint8_t* rgba = nullptr;
        int end = 0;
        while (WebPAnimDecoderHasMoreFrames(decoder) &&
               WebPAnimDecoderGetNext(decoder, &rgba, &end)) {
            out.images.emplace_back(rgba, rgba + static_cast<size_t>(out.width) * out.height * 4);
            out.ends_ms.push_back(end);
        }
    }
    WebPAnimDecoderDelete(decoder);
    return out;
}

TEST(SpriteAnim, WebpHoldsTheGifsPicturesLosslesslyWithExactMilliseconds) {
    Fixture f;
    for (const char* options : {"--fps 30 --hitbox --scale 2", "--fps 7 --background 3"}) {
        SCOPED_TRACE(options);
        ASSERT_EQ(f.anim(options).status, 0);
        // Named .gif but asked for as WebP; by its name alone the other way round.
        const RunResult r = run_tool(f.dir, std::string("anim walk.spr --palette colours.pal "
                                                        "--out walk.webp.gif --format webp ") +
                                                options);
        ASSERT_EQ(r.status, 0) << r.err;
        ASSERT_EQ(run_tool(f.dir, std::string("anim walk.spr --palette colours.pal "
                                              "--out walk.webp ") +
                                      options)
                      .status,
                  0);
        EXPECT_EQ(read_bytes(f.dir.file("walk.webp")), read_bytes(f.dir.file("walk.webp.gif")));
        const DecodedGif gif = decode_gif(f.dir.file("walk.gif"));
        const DecodedWebp webp = decode_webp(f.dir.file("walk.webp"));
        ASSERT_EQ(webp.width, gif.width);
        ASSERT_EQ(webp.height, gif.height);
        EXPECT_EQ(webp.loops, 0u) << "endless";
        ASSERT_EQ(webp.images.size(), gif.images.size());
        // 30 a second ends at 33.3, 66.7 and 100 ms; 7 a second at 142.9, 285.7, 428.6 ms.
        const bool thirty = std::string(options).find("30") != std::string::npos;
        EXPECT_EQ(webp.ends_ms,
                  thirty ? (std::vector<int>{33, 67, 100}) : (std::vector<int>{143, 286, 429}));
        for (size_t i = 0; i < gif.images.size(); ++i) {
            Bytes want;
            for (const uint8_t index : gif.images[i]) {
                if (gif.transparent[i] == index) {
                    want.insert(want.end(), {0, 0, 0, 0});
                } else {
                    want.insert(want.end(), gif.palette.begin() + index * 3,
                                gif.palette.begin() + index * 3 + 3);
                    want.push_back(255);
                }
            }
            EXPECT_EQ(webp.images[i], want) << "frame " << i + 1;
        }
    }
}

TEST(SpriteAnim, DelaysKeepTheLoopsLengthForEveryRate) {
    Fixture f;
    for (const int fps : {1, 3, 7, 10, 30, 50}) {
        SCOPED_TRACE(fps);
        ASSERT_EQ(f.anim("--fps " + std::to_string(fps)).status, 0);
        const DecodedGif gif = decode_gif(f.dir.file("walk.gif"));
        // The sum shows whether rounding errors pile up. At 7 a second the frames end at 14.3,
        // 28.6 and 42.9, rounded to 14, 29 and 43, so the delays are 14, 15 and 14. Rounding each
        // delay alone would total 42, outside the half-hundredth allowed.
        const int total = std::accumulate(gif.delays.begin(), gif.delays.end(), 0);
        // Three frames at fps: 300 / fps hundredths, to the nearest one.
        EXPECT_NEAR(total, 300.0 / fps, 0.5);
        for (const int d : gif.delays) EXPECT_NEAR(d, 100.0 / fps, 1.0);
    }
}

TEST(SpriteAnim, HitBoxRangeBackgroundAndScale) {
    Fixture f;
    const RunResult r = f.anim("--frames 3 --hitbox --background 9 --scale 2");
    ASSERT_EQ(r.status, 0) << r.err;
    const DecodedGif gif = decode_gif(f.dir.file("walk.gif"));
    ASSERT_EQ(gif.images.size(), 1u);
    // The hit box runs from (2,1) to (5,3) around the anchor: 4 x 3, twice as large.
    ASSERT_EQ(gif.width, 8);
    ASSERT_EQ(gif.height, 6);
    EXPECT_EQ(gif.transparent, (std::vector<int>{-1}));
    // The box is in the highest entry the frame and the ground leave free, made the editor's
    // orange; the other entries keep the file's colours.
    auto px = [&](int x, int y) { return gif.images[0][static_cast<size_t>(y * 2 * 8 + x * 2)]; };
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) {
            const bool edge = x == 0 || x == 3 || y == 0 || y == 2;
            const int want = edge ? 255 : (x < 2 && y < 2 ? 7 + y * 2 + x : 9);
            EXPECT_EQ(px(x, y), want) << x << "," << y;
        }
    }
    EXPECT_EQ(gif.images[0][1], gif.images[0][0]) << "each pixel enlarged twice";
    ASSERT_EQ(gif.palette.size(), 768u);
    EXPECT_EQ(Bytes(gif.palette.begin() + 765, gif.palette.end()), (Bytes{255, 216, 128}));
    EXPECT_EQ(gif.palette[3 * 5], (5 * 3 % 64) << 2 | (5 * 3 % 64) >> 4);
}

TEST(SpriteAnim, HitBoxInTheEntryNearestOrangeWhenTheFramesShowEveryEntry) {
    // Given one 16 x 16 frame showing every entry (0 as see-through), hit box on its outline,
    // and a palette whose entry 77 is near orange
    TempDir dir;
    Bytes every(256);
    for (size_t i = 0; i < every.size(); ++i) every[i] = static_cast<uint8_t>(i);
    write_bytes(dir.file("all.spr"), sprite_file({{{0, 0, 16, 16, 0, 0, 15, 15}, every}}));
    Bytes palette(768);
    for (size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<uint8_t>(i % 64);
    palette[77 * 3] = 63;
    palette[77 * 3 + 1] = 54;
    palette[77 * 3 + 2] = 32;
    write_bytes(dir.file("colours.pal"), palette);
    const RunResult r =
        run_tool(dir, "anim all.spr --palette colours.pal --out all.gif --hitbox --background 3");
    ASSERT_EQ(r.status, 0) << r.err;
    const DecodedGif gif = decode_gif(dir.file("all.gif"));
    ASSERT_EQ(gif.images.size(), 1u);
    ASSERT_EQ(gif.width, 16);
    // Then the outline is entry 77, and the palette is the file's
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(gif.images[0][static_cast<size_t>(i)], 77) << i;
        EXPECT_EQ(gif.images[0][static_cast<size_t>(i * 16)], 77) << i;
    }
    EXPECT_EQ(gif.images[0][17], 17);
    EXPECT_EQ(Bytes(gif.palette.begin() + 231, gif.palette.begin() + 234), (Bytes{255, 219, 130}));
}

TEST(SpriteAnim, ExportsDurationsFollowTheRateWhenGiven) {
    Fixture f;
    const auto durations = [&](const std::string& options) {
        const RunResult r = run_tool(f.dir,
                                     "export walk.spr --palette colours.pal --out s.png "
                                     "--json s.json " +
                                         options);
        EXPECT_EQ(r.status, 0) << r.err;
        std::vector<int> found;
        const std::string json = headless_test::read_text_file(f.dir.file("s.json"));
        for (size_t at = json.find("\"duration\": "); at != std::string::npos;
             at = json.find("\"duration\": ", at + 1)) {
            // The searched text is 12 characters long, so the number starts right after it, and
            // stoi stops at the first character that is not a digit.
            found.push_back(std::stoi(json.substr(at + 12)));
        }
        return found;
    };
    EXPECT_EQ(durations(""), (std::vector<int>{100, 100, 100}));
    // These are milliseconds, rounded at the frame ends as the animation's hundredths are: 33, 67
    // and 100 give 33, 34 and 33.
    EXPECT_EQ(durations("--fps 30"), (std::vector<int>{33, 34, 33}));
    EXPECT_EQ(durations("--fps 4"), (std::vector<int>{250, 250, 250}));
}

TEST(SpriteAnim, RefusalsLeaveNoAnimation) {
    Fixture f;
    const Bytes whole = walk_file();
    write_bytes(f.dir.file("cut.spr"), Bytes(whole.begin(), whole.begin() + 40));
    const struct {
        const char* args;
        int status;
    } cases[] = {
        {"anim cut.spr --palette colours.pal --out walk.gif", 1},
        {"anim missing.spr --palette colours.pal --out walk.gif", 1},
        {"anim walk.spr --palette colours.pal --out walk.gif --frames 2-4", 2},
        {"anim walk.spr --palette colours.pal --out walk.gif --frames 3-2", 2},
        {"anim walk.spr --palette colours.pal --out walk.gif --fps 0", 2},
        {"anim walk.spr --palette colours.pal --out walk.gif --format png", 2},
        // No --palette and no walk.pal beside the sprite.
        {"anim walk.spr --out walk.gif", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const RunResult r = run_tool(f.dir, c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_FALSE(std::filesystem::exists(f.dir.file("walk.gif")));
    }
}

}  // namespace
