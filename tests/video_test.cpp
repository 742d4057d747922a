// tests/video_test.cpp -- the mode switch, the default palette and 6-to-8-bit widening, palette
// loads and waits timed by the virtual 70 Hz retrace, and the present.
#include "hw/video.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "hw/platform.h"
#include "hw/text.h"
#include "platform/headless/headless.h"

namespace {

// Checks the emulated display: mode, screen bytes, DAC and current palette, and the timing of
// palette loads against the retrace. VideoTest puts the shared hw state back and begins a headless
// run before each of its tests; a test then moves virtual time with idle_to, calls one video
// operation and compares the globals, the clock and the trace text. Because the clock is virtual,
// times are compared exactly to the microsecond. Rgb holds one palette entry as ints for comparing
// and printing.
struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

// Palettes are flat arrays of red, green, blue, so entry i starts at byte i * 3.
Rgb entry(const hw::Palette& p, int i) {
    return {p[i * 3], p[i * 3 + 1], p[i * 3 + 2]};
}

// GoogleTest finds this through the namespace of Rgb and prints colours as numbers when a
// comparison fails.
std::ostream& operator<<(std::ostream& os, const Rgb& c) {
    return os << "(" << c.r << "," << c.g << "," << c.b << ")";
}

// Lets virtual time pass up to `at_us` (backend microseconds).
void idle_to(uint64_t at_us) {
    while (hw::platform_now_us() < at_us) hw::platform_idle(at_us);
}

// The search resumes one character after each hit, so overlapping matches would count too: "aa" is
// found twice in "aaa".
int count_of(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

class VideoTest : public ::testing::Test {
  protected:
    // The hw state is global and outlives a test, so without these resets a test would see the
    // screen, palette and cursor of the one before. The empty script means no scripted input
    // interferes.
    void SetUp() override {
        hw::reset_video();
        hw::reset_text();
        headless::RunOptions options;
        options.echo_stdout = false;
        headless::begin_run(headless::Script{}, options);
    }
};

TEST(DefaultPaletteTest, FirstSixteenAreTheEgaColours) {
    // Built from levels 0, 21, 42 and 63: entries 8 to 15 are entries 0 to 7 with 21 added to each
    // channel. Entry 6 is the exception, brown (42, 21, 0) where the pattern would give (42, 42,
    // 0).
    const Rgb ega[16] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
                         {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
                         {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                         {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(entry(hw::default_palette(), i), ega[i]) << i;
}

TEST(DefaultPaletteTest, GreysHueRingsAndBlackTail) {
    const int greys[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(entry(hw::default_palette(), 16 + i), (Rgb{greys[i], greys[i], greys[i]})) << i;
    }
    struct Case {
        int index;
        Rgb rgb;
    };
    // Samples from nine rings of 24 hues, starting at 32, 56, 80 and so on up to 224, which end at
    // 32 + 9 * 24 = 248 where the black tail begins. Within a ring the main hues lie four entries
    // apart: 32 blue, 36 magenta, 40 red, 44 yellow, 48 green, 52 cyan.
    const Case cases[] = {
        {32, {0, 0, 63}},    {33, {16, 0, 63}},   {36, {63, 0, 63}},   {40, {63, 0, 0}},
        {42, {63, 31, 0}},   {44, {63, 63, 0}},   {48, {0, 63, 0}},    {51, {0, 63, 47}},
        {52, {0, 63, 63}},   {55, {0, 16, 63}},   {56, {31, 31, 63}},  {69, {55, 63, 31}},
        {80, {45, 45, 63}},  {103, {45, 49, 63}}, {104, {0, 0, 28}},   {114, {28, 14, 0}},
        {128, {14, 14, 28}}, {152, {20, 20, 28}}, {176, {0, 0, 16}},   {200, {8, 8, 16}},
        {224, {11, 11, 16}}, {227, {15, 11, 16}}, {247, {11, 12, 16}}, {248, {0, 0, 0}},
        {255, {0, 0, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(entry(hw::default_palette(), c.index), c.rgb) << c.index;
}

TEST(DefaultPaletteTest, WidenSixBitsToEight) {
    struct Case {
        uint8_t six;
        uint8_t eight;
    };
    // The results equal the value shifted left by two with its top two bits repeated below: 42
    // gives 168 + 2 = 170, and 63 reaches the full 255 where a bare shift stops at 252. Bits above
    // the sixth are dropped, so 64 gives 0.
    const Case cases[] = {{0, 0},    {1, 4},    {16, 65},  {21, 85}, {31, 125},
                          {32, 130}, {42, 170}, {63, 255}, {64, 0},  {0xFF, 255}};
    for (const Case& c : cases) EXPECT_EQ(hw::widen6(c.six), c.eight) << int{c.six};
}

TEST_F(VideoTest, ProgramStartsInTextModeWithTheDefaultDacAndAnEmptyCurrentPalette) {
    EXPECT_EQ(hw::video_mode, hw::kTextMode);
    EXPECT_EQ(hw::dac, hw::default_palette());
    // The current palette is an array separate from the DAC: it starts all zero while the DAC
    // already holds the default colours.
    EXPECT_EQ(hw::current_palette, hw::Palette{});
    EXPECT_EQ(hw::screen, hw::Canvas{});
}

TEST_F(VideoTest, ModeSwitchClearsTheDisplayAndReloadsTheDefaultPalette) {
    // Given a picture on display, a loaded palette and the text cursor somewhere
    hw::screen.fill(9);
    hw::Palette grey{};
    grey.fill(33);
    hw::put_palette(grey);
    hw::move_text_cursor(12, 7);
    // When the mode is set
    hw::set_video_mode(hw::kGraphicsMode);
    // Then the display is clear, the DAC holds the default palette and the cursor is home
    EXPECT_EQ(hw::video_mode, hw::kGraphicsMode);
    EXPECT_EQ(hw::screen, hw::Canvas{});
    EXPECT_EQ(hw::dac, hw::default_palette());
    EXPECT_EQ(hw::text_column, 1);
    EXPECT_EQ(hw::text_row, 1);
    EXPECT_NE(headless::trace_text().find(" mode 19\n"), std::string::npos);
}

TEST_F(VideoTest, PutPaletteDuringARetraceLoadsAtOnce) {
    // Given the backend inside a retrace (200 us into the third period)
    const uint64_t at = 2 * hw::kRetracePeriodUs + 200;
    idle_to(at);
    hw::Palette p{};
    // The first and last of the 768 bytes, so a load that stops short is noticed.
    p[0] = 63;
    p[767] = 1;
    // When the palette is put
    hw::put_palette(p);
    // Then it is loaded without waiting
    EXPECT_EQ(hw::platform_now_us(), at);
    EXPECT_EQ(hw::dac, p);
    EXPECT_EQ(count_of(headless::trace_text(), " palette\n"), 1);
}

TEST_F(VideoTest, PutPaletteOutsideARetraceWaitsForTheNextOne) {
    // Ten microseconds after the retrace has ended, so the load has to wait for the start of the
    // next period.
    const uint64_t at = 2 * hw::kRetracePeriodUs + hw::kRetraceLengthUs + 10;
    idle_to(at);
    hw::Palette p{};
    p.fill(20);
    hw::put_palette(p);
    EXPECT_EQ(hw::platform_now_us(), 3 * hw::kRetracePeriodUs);
    EXPECT_EQ(hw::dac, p);
}

TEST_F(VideoTest, DacKeepsTheLowSixBitsOfEachValue) {
    hw::Palette p{};
    p[0] = 64;
    p[1] = 0xFF;
    p[2] = 63;
    hw::put_palette(p);
    // Values are masked, not clamped: 64 becomes 0, where clamping would give 63.
    EXPECT_EQ(entry(hw::dac, 0), (Rgb{0, 63, 63}));
}

TEST_F(VideoTest, WaitRetraceReturnsAtTheStartOfTheNextRetrace) {
    struct Case {
        const char* what;
        uint64_t offset;  // into a period
    };
    const Case cases[] = {
        {"at the start of a retrace: waits for the next one", 0},
        {"during a retrace: waits it out and for the next one", 300},
        {"between retraces", hw::kRetraceLengthUs + 1},
        {"just before a retrace", hw::kRetracePeriodUs - 1},
    };
    // A wait ends at period + 1, and idle_to does nothing for a time already past, so each case
    // starts two periods after the last one ended: from period 1 the wait ends at 2 and the next
    // case begins in 4.
    uint64_t period = 1;
    for (const Case& c : cases) {
        idle_to(period * hw::kRetracePeriodUs + c.offset);
        hw::wait_retrace();
        EXPECT_EQ(hw::platform_now_us(), (period + 1) * hw::kRetracePeriodUs) << c.what;
        period += 3;
    }
}

TEST_F(VideoTest, CopyToScreenShowsTheCanvasAndTextPrintedBeforeIsGone) {
    // Given text on display
    hw::set_video_mode(hw::kGraphicsMode);
    hw::move_text_cursor(1, 1);
    hw::print_text("HELLO");
    // When a canvas is presented
    hw::Canvas canvas{};
    // Neighbouring bytes differ, and since 320 is no multiple of 256 so do neighbouring rows; a
    // copy shifted by a pixel or a row would not compare equal.
    for (int i = 0; i < hw::kCanvasBytes; ++i) canvas[i] = static_cast<uint8_t>(i * 7);
    hw::copy_to_screen(canvas);
    // Then the display is exactly the canvas, and the present was noted
    EXPECT_EQ(hw::screen, canvas);
    EXPECT_EQ(count_of(headless::trace_text(), " present\n"), 1);
}

TEST_F(VideoTest, ResetReturnsToTheStateAtProgramStart) {
    hw::set_video_mode(hw::kGraphicsMode);
    hw::screen.fill(3);
    hw::current_palette.fill(4);
    hw::Palette p{};
    // An all-zero palette differs from the default one, so the DAC check below cannot pass unless
    // the reset reloads it.
    hw::put_palette(p);
    hw::reset_video();
    EXPECT_EQ(hw::video_mode, hw::kTextMode);
    EXPECT_EQ(hw::screen, hw::Canvas{});
    EXPECT_EQ(hw::current_palette, hw::Palette{});
    EXPECT_EQ(hw::dac, hw::default_palette());
}

}  // namespace
