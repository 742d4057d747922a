// tests/raw_image_test.cpp -- raw image files into the intro's slots: the layout, missing and
// short files, and the sizes that are refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "gfx/canvas.h"
#include "intro/intro_images.h"
#include "tests/headless_test_support.h"
#include "tests/picture_test_support.h"

namespace {

using picture_test::Bytes;
using picture_test::raw_image;

class RawImageTest : public ::testing::Test {
  protected:
    void SetUp() override { intro::release_intro_images(); }
    void TearDown() override { intro::release_intro_images(); }

    // Writes `bytes` as a file and loads it into `slot`.
    void load(const Bytes& bytes, int slot) {
        picture_test::write_bytes(dir.file("image.tvn"), bytes);
        intro::load_raw_image(dir.file("image.tvn").c_str(), slot);
    }
    headless_test::TempDir dir;
};

TEST_F(RawImageTest, ThreeByTwoIsATenByteFileDrawnAsTwoRows) {
    // Given the 10-byte file of a 3 x 2 image with pixels 1 to 6
    const Bytes file = raw_image(3, 2, {1, 2, 3, 4, 5, 6});
    ASSERT_EQ(file.size(), 10u);
    // When it is loaded into slot 4 and drawn at (10, 20)
    load(file, 4);
    const files::RawImage& image = intro::intro_images[4];
    auto canvas = std::make_unique<hw::Canvas>();
    canvas->fill(0);
    gfx::blit_transparent(10, 20, image.width, image.height, *canvas, image.pixels.data());
    // Then the canvas shows the rows 1 2 3 and 4 5 6
    EXPECT_EQ(image.width, 3);
    EXPECT_EQ(image.height, 2);
    EXPECT_EQ(picture_test::at(*canvas, 10, 20), 1);
    EXPECT_EQ(picture_test::at(*canvas, 11, 20), 2);
    EXPECT_EQ(picture_test::at(*canvas, 12, 20), 3);
    EXPECT_EQ(picture_test::at(*canvas, 10, 21), 4);
    EXPECT_EQ(picture_test::at(*canvas, 11, 21), 5);
    EXPECT_EQ(picture_test::at(*canvas, 12, 21), 6);
    EXPECT_EQ(std::count(canvas->begin(), canvas->end(), 0), hw::kCanvasBytes - 6);
}

TEST_F(RawImageTest, MissingFileOrSlotOutsideZeroToSevenLoadsNothing) {
    intro::load_raw_image(dir.file("nowhere.tvn").c_str(), 2);
    load(raw_image(2, 2, {1, 2, 3, 4}), 8);
    load(raw_image(2, 2, {1, 2, 3, 4}), -1);
    for (const files::RawImage& image : intro::intro_images) {
        EXPECT_EQ(image.width, 0);
        EXPECT_EQ(image.height, 0);
        EXPECT_TRUE(image.pixels.empty());
    }
}

TEST_F(RawImageTest, SizesAndShortFiles) {
    struct Case {
        const char* what;
        Bytes file;
        bool accepted;
        int16_t width, height;  // the slot's size afterwards
        Bytes pixels;           // the slot's pixels afterwards, when accepted
    };
    // The slot already holds a 2 x 2 image when each file is loaded.
    const Bytes before = {9, 9, 9, 9};
    Bytes widest(32767, 7);
    const Case cases[] = {
        {"negative width", raw_image(-1, 5, {}), false, 2, 2, before},
        {"negative height", raw_image(5, -3, {}), false, 2, 2, before},
        {"32768 pixels", raw_image(256, 128, Bytes(32768, 1)), false, 2, 2, before},
        {"more than 32767 as a 16-bit product", raw_image(300, 300, {}), false, 2, 2, before},
        {"32767 pixels", raw_image(32767, 1, widest), true, 32767, 1, widest},
        {"pixels cut short are 0", raw_image(3, 2, {1, 2, 3, 4}), true, 3, 2, {1, 2, 3, 4, 0, 0}},
        {"header cut short keeps the height", {4, 0}, true, 4, 2, Bytes(8, 0)},
        {"width 0", raw_image(0, 9, {}), true, 0, 9, {}},
    };
    for (const Case& c : cases) {
        intro::intro_images[1] = files::RawImage{2, 2, before};
        load(c.file, 1);
        const files::RawImage& image = intro::intro_images[1];
        EXPECT_EQ(image.width, c.width) << c.what;
        EXPECT_EQ(image.height, c.height) << c.what;
        EXPECT_EQ(image.pixels, c.pixels) << c.what;
        // The block always holds what is drawn from it.
        EXPECT_EQ(image.pixels.size(), static_cast<size_t>(image.width) * image.height) << c.what;
        EXPECT_EQ(files::decode_raw_image(c.file, intro::intro_images[0]), c.accepted) << c.what;
    }
}

TEST_F(RawImageTest, WidthZeroDrawsNothing) {
    load(raw_image(0, 9, {}), 3);
    auto canvas = std::make_unique<hw::Canvas>();
    canvas->fill(5);
    const files::RawImage& image = intro::intro_images[3];
    gfx::blit_transparent(0, 0, image.width, image.height, *canvas, image.pixels.data());
    EXPECT_EQ(std::count(canvas->begin(), canvas->end(), 5), hw::kCanvasBytes);
}

TEST_F(RawImageTest, ReleaseEmptiesEverySlot) {
    for (int slot = 0; slot < intro::kIntroSlots; ++slot) load(raw_image(2, 2, {1, 2, 3, 4}), slot);
    intro::release_intro_images();
    for (const files::RawImage& image : intro::intro_images) {
        EXPECT_EQ(image.width, 0);
        EXPECT_EQ(image.height, 0);
        EXPECT_TRUE(image.pixels.empty());
    }
}

}  // namespace
