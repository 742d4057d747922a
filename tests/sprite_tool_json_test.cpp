// tests/sprite_tool_json_test.cpp -- the sprite tool's JSON exactly as it writes it (sheet,
// frames folder, info), and JSON it refuses with one line naming the place.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/headless_test_support.h"
#include "tests/sprite_tool_test_support.h"

namespace {

using headless_test::TempDir;
using namespace tool_test;

// Three frames: an image with a negative rx, one without an image, a second image.
Bytes three_frames() {
    // Each record lists rx, ry, width, height, then hx1, hy1, hx2, hy2, followed by width x height
    // pixels: 6 for the 3 x 2 frame, 4 for the 2 x 2 one, none for the 0 x 0 one. The kRecord and
    // kCorners strings below repeat these numbers, so the two must change together.
    return sprite_file({
        {{-1, 2, 3, 2, 0, 0, 2, 1}, {1, 2, 3, 4, 5, 6}},
        {{0, 0, 0, 0, 0, 0, 0, 0}, {}},
        {{4, -3, 2, 2, 1, 1, 1, 1}, {7, 0, 0, 7}},
    });
}

void write_inputs(const TempDir& dir) {
    write_bytes(dir.file("s.spr"), three_frames());
    // 256 colours of three components each.
    Bytes palette(768);
    // The remainder keeps each component within 0 to 63, the six-bit range; component 10, for
    // example, is 70 % 64 = 6.
    for (size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<uint8_t>(i * 7 % 64);
    write_bytes(dir.file("c.pal"), palette);
}

// Builds the text expected for one frame. `cell`, `anchor`, `hitbox` and `corners` are whole JSON
// objects, but `size` comes without braces because it is used twice: after x and y in
// spriteSourceSize, and alone in sourceSize. `record` is a run of finished lines, each ending in a
// comma and a newline.
std::string frame_json(const char* name, const char* cell, const char* size, const char* anchor,
                       const char* hitbox, const char* corners, const char* record, bool empty,
                       const char* image = nullptr) {
    std::string s = std::string("    {\n      \"filename\": \"") + name + "\",\n" +
                    "      \"frame\": " + cell + ",\n" +
                    "      \"rotated\": false,\n      \"trimmed\": false,\n" +
                    "      \"spriteSourceSize\": {\"x\": 0, \"y\": 0, " + size + "},\n" +
                    "      \"sourceSize\": {" + size + "},\n      \"duration\": 100,\n" +
                    "      \"anchor\": " + anchor + ",\n      \"hitbox\": " + hitbox + ",\n" +
                    "      \"hitboxCorners\": " + corners + ",\n" + record +
                    "      \"empty\": " + (empty ? "true" : "false");
    // The "empty" line ends without a comma, so the optional member brings its own. A null `image`
    // leaves the member out altogether, as for sheets and for a frame without an image.
    if (image != nullptr) s += std::string(",\n      \"image\": \"") + image + "\"";
    // No comma or newline follows the brace: the caller puts ",\n" between frames and only a
    // newline after the last.
    return s + "\n    }";
}

// Records stay in sprite pixels whatever the scale, so the same strings serve the tests at scale 2
// and scale 3. Only the anchor is scaled, with its sign turned: rx -1 and ry 2 give 2 and -4 at
// scale 2.
const char* const kRecord1 =
    "      \"rx\": -1,\n      \"ry\": 2,\n      \"width\": 3,\n      \"height\": 2,\n";
const char* const kRecord2 =
    "      \"rx\": 0,\n      \"ry\": 0,\n      \"width\": 0,\n      \"height\": 0,\n";
const char* const kRecord3 =
    "      \"rx\": 4,\n      \"ry\": -3,\n      \"width\": 2,\n      \"height\": 2,\n";
// Corners are unscaled too, and both ends count as inside. At scale 2 the box from 0,0 to 2,1 is
// therefore (2 - 0 + 1) * 2 = 6 wide and (1 - 0 + 1) * 2 = 4 high.
const char* const kCorners1 = "{\"hx1\": 0, \"hy1\": 0, \"hx2\": 2, \"hy2\": 1}";
// All-zero corners still span one pixel, which is why the frame without an image has a 2 x 2
// hitbox at scale 2 and 3 x 3 at scale 3.
const char* const kCorners2 = "{\"hx1\": 0, \"hy1\": 0, \"hx2\": 0, \"hy2\": 0}";
const char* const kCorners3 = "{\"hx1\": 1, \"hy1\": 1, \"hx2\": 1, \"hy2\": 1}";

TEST(SpriteToolJson, SheetDescriptionIsWrittenExactly) {
    TempDir dir;
    write_inputs(dir);
    // With two columns and one pixel of padding, the second cell starts at x = 6 + 1 = 7 and the
    // third at y = 4 + 1 = 5. The second is 0 wide, so the sheet measures 7 x 9. Padding is not
    // scaled.
    const RunResult run = run_tool(dir,
                                   "export s.spr --palette c.pal --out sheet.png --json "
                                   "sheet.json --columns 2 --padding 1 --scale 2");
    ASSERT_EQ(run.status, 0) << run.err;
    // Stops just after the opening quote of the stamp, whose value differs from run to run.
    const std::string expected =
        "{\n  \"frames\": [\n" +
        frame_json("frame-001", "{\"x\": 0, \"y\": 0, \"w\": 6, \"h\": 4}", "\"w\": 6, \"h\": 4",
                   "{\"x\": 2, \"y\": -4}", "{\"x\": 0, \"y\": 0, \"w\": 6, \"h\": 4}", kCorners1,
                   kRecord1, false) +
        ",\n" +
        frame_json("frame-002", "{\"x\": 7, \"y\": 0, \"w\": 0, \"h\": 0}", "\"w\": 0, \"h\": 0",
                   "{\"x\": 0, \"y\": 0}", "{\"x\": 0, \"y\": 0, \"w\": 2, \"h\": 2}", kCorners2,
                   kRecord2, true) +
        ",\n" +
        frame_json("frame-003", "{\"x\": 0, \"y\": 5, \"w\": 4, \"h\": 4}", "\"w\": 4, \"h\": 4",
                   "{\"x\": -8, \"y\": 6}", "{\"x\": 2, \"y\": 2, \"w\": 2, \"h\": 2}", kCorners3,
                   kRecord3, false) +
        "\n  ],\n  \"meta\": {\n    \"app\": \"fernleaf-sprite\",\n    \"version\": \"1.0\",\n"
        "    \"image\": \"sheet.png\",\n    \"size\": {\"w\": 7, \"h\": 9},\n"
        "    \"format\": \"indexed\",\n    \"scale\": 2,\n    \"frameCount\": 3,\n"
        "    \"exportStamp\": \"";
    // The export's stamp ends the description, and the sheet carries the same in a text chunk.
    const std::string written = headless_test::read_text_file(dir.file("sheet.json"));
    // Must stop the test on a mismatch, since the stamp is cut out by its offset from the end of
    // this text.
    ASSERT_EQ(written.substr(0, expected.size()), expected);
    const size_t end = written.find('"', expected.size());
    ASSERT_NE(end, std::string::npos);
    const std::string stamp = written.substr(expected.size(), end - expected.size());
    EXPECT_EQ(written.substr(end), "\"\n  }\n}\n");
    EXPECT_EQ(stamp.size(), 33u) << stamp;  // the time to the second and 64 random bits
    const std::string sheet = headless_test::read_text_file(dir.file("sheet.png"));
    // A PNG tEXt chunk holds its keyword, a zero byte and the text uncompressed, so a plain search
    // of the file finds it. The zero is added as a char because inside the literal it would end
    // the string.
    EXPECT_NE(sheet.find(std::string("tEXtFernleaf export") + '\0' + stamp), std::string::npos);
}

TEST(SpriteToolJson, FramesFolderDescriptionIsWrittenExactly) {
    TempDir dir;
    write_inputs(dir);
    const RunResult run =
        run_tool(dir, "export s.spr --palette c.pal --frames-dir fr --json fr.json --scale 3");
    ASSERT_EQ(run.status, 0) << run.err;
    // Every cell starts at 0,0 because each image is a file of its own, named with the folder as
    // given on the command line. The meta object has no size and no stamp, so the whole file can
    // be compared.
    const std::string expected =
        "{\n  \"frames\": [\n" +
        frame_json("frame-001", "{\"x\": 0, \"y\": 0, \"w\": 9, \"h\": 6}", "\"w\": 9, \"h\": 6",
                   "{\"x\": 3, \"y\": -6}", "{\"x\": 0, \"y\": 0, \"w\": 9, \"h\": 6}", kCorners1,
                   kRecord1, false, "fr/frame-001.png") +
        ",\n" +
        frame_json("frame-002", "{\"x\": 0, \"y\": 0, \"w\": 0, \"h\": 0}", "\"w\": 0, \"h\": 0",
                   "{\"x\": 0, \"y\": 0}", "{\"x\": 0, \"y\": 0, \"w\": 3, \"h\": 3}", kCorners2,
                   kRecord2, true) +
        ",\n" +
        frame_json("frame-003", "{\"x\": 0, \"y\": 0, \"w\": 6, \"h\": 6}", "\"w\": 6, \"h\": 6",
                   "{\"x\": -12, \"y\": 9}", "{\"x\": 3, \"y\": 3, \"w\": 3, \"h\": 3}", kCorners3,
                   kRecord3, false, "fr/frame-003.png") +
        "\n  ],\n  \"meta\": {\"app\": \"fernleaf-sprite\", \"version\": \"1.0\", \"imageDir\": "
        "\"fr\", \"format\": \"indexed\", \"scale\": 3, \"frameCount\": 3}\n}\n";
    EXPECT_EQ(headless_test::read_text_file(dir.file("fr.json")), expected);
}

// The file name goes out as given: quote, backslash and tab escaped, other bytes as they are.
TEST(SpriteToolJson, InfoIsWrittenExactlyWhateverTheFileIsCalled) {
    TempDir dir;
    // C3 A9 is a two-byte UTF-8 letter, while FF can occur nowhere in valid UTF-8.
    const std::string name = "we\"ird\\\t\xC3\xA9\xFF.spr";
    write_bytes(dir.file(name), three_frames());
    // The single quotes carry the odd characters through the shell as one argument, so the name
    // itself must not contain one.
    const RunResult run = run_tool(dir, "info '" + name + "' --json");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "{\n  \"file\": \"we\\\"ird\\\\\\t\xC3\xA9\xFF.spr\",\n  \"frameCount\": 3,\n"
              "  \"frames\": [\n"
              "    {\"frame\": 1, \"image\": true, \"width\": 3, \"height\": 2, \"rx\": -1, "
              "\"ry\": 2, \"hx1\": 0, \"hy1\": 0, \"hx2\": 2, \"hy2\": 1},\n"
              "    {\"frame\": 2, \"image\": false, \"width\": 0, \"height\": 0, \"rx\": 0, "
              "\"ry\": 0, \"hx1\": 0, \"hy1\": 0, \"hx2\": 0, \"hy2\": 0},\n"
              "    {\"frame\": 3, \"image\": true, \"width\": 2, \"height\": 2, \"rx\": 4, "
              "\"ry\": -3, \"hx1\": 1, \"hy1\": 1, \"hx2\": 1, \"hy2\": 1}\n"
              "  ]\n}\n");
}

// Descriptions that are not JSON, or not the sheet's, end the import with one line that says
// where, and no sprite file.
TEST(SpriteToolJson, BrokenDescriptionsAreRefusedWithOneLineSayingWhere) {
    TempDir dir;
    write_inputs(dir);
    // Makes a real sheet.png, so that the description is the only broken input in the cases below.
    ASSERT_EQ(
        run_tool(dir, "export s.spr --palette c.pal --out sheet.png --json sheet.json").status, 0);
    struct Case {
        const char* what;
        std::string json;
        const char* message;  // the line, after "fernleaf-sprite: bad.json: "
    };
    // Lines and columns count from 1: the cut-short text has 12 characters and fails at column 13,
    // and the stray x is the 28th character. The last two cases are well-formed JSON, so their
    // messages name the member instead of a position.
    const Case cases[] = {
        {"cut short", "{\"frames\": [", "line 1, column 13: "},
        {"a member twice", "{\"a\": 1,\n \"a\": 2}", "line 2, column "},
        {"text after the value", "{\"frames\": [], \"meta\": {}} x", "line 1, column 28: "},
        {"nested past any sheet", std::string(70, '[') + std::string(70, ']'), "line 1, column "},
        {"a number past any double", "{\"frames\": [1e999]}",
         "line 1, column 19: a number too large"},
        {"wrong kind", "{\"frames\": \"x\", \"meta\": {}}",
         "the JSON: \"frames\" is a string, not an array"},
        {"scale not whole", "{\"meta\": {\"scale\": 1.5}, \"frames\": []}",
         "meta: \"scale\" is not a whole number"},
    };
    for (const Case& c : cases) {
        headless_test::write_text_file(dir.file("bad.json"), c.json);
        const RunResult run = run_tool(dir, "import sheet.png --json bad.json --out o.spr");
        EXPECT_NE(run.status, 0) << c.what;
        const std::string prefix = std::string("fernleaf-sprite: bad.json: ") + c.message;
        // Searching backwards from position 0 can match only at the start, so this checks the
        // prefix and leaves the rest of the line free.
        EXPECT_EQ(run.err.rfind(prefix, 0), 0u) << c.what << ": " << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << c.what << ": " << run.err;
        EXPECT_FALSE(std::filesystem::exists(dir.file("o.spr"))) << c.what;
    }
}

}  // namespace
