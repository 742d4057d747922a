// fuzz/fuzz_sheet_json.cpp -- libFuzzer target: any bytes as the JSON description of a sheet,
// through the sprite tool's reader and its import. Whatever reads as JSON is written back as text
// that reads as the same value and writes the same again; the import either gives a sprite whose
// frames the sprite file can hold, or refuses with a message of one line.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_checks.h"
#include "fuzz/sample_files.h"
#include "tools/sprite_tool/json.h"
#include "tools/sprite_tool/sheet.h"
#include "tools/sprite_tool/tool.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace sprite_tool;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const std::optional<Json> value = parse_json(text, error);
    if (!value) {
        if (error.empty() || error.find('\n') != std::string::npos)
            fuzz::fuzz_fail("a refusal is not one line: \"" + error + "\"");
        return 0;
    }

    const std::string written = write_json(*value);
    std::string again_error;
    const std::optional<Json> again = parse_json(written, again_error);
    if (!again) fuzz::fuzz_fail("written JSON does not read back: " + again_error);
    if (*again != *value) fuzz::fuzz_fail("written JSON reads back as another value");
    if (write_json(*again) != written) fuzz::fuzz_fail("written JSON changes when written again");

    IndexedImage sheet;
    sheet.width = fuzz::kSampleSheetWidth;
    sheet.height = fuzz::kSampleSheetHeight;
    sheet.pixels = fuzz::sample_sheet_pixels();
    sheet.palette.assign(768, 0);
    try {
        const Sprite sprite = sprite_from_sheet(sheet, *value);
        if (sprite.frames.empty() || sprite.frames.size() > sprite::kSlotCount)
            fuzz::fuzz_fail("an import of " + std::to_string(sprite.frames.size()) + " frames");
        for (const SpriteFrame& frame : sprite.frames) {
            const sprite::FrameRecord& r = frame.record;
            const size_t pixels = r.width > 0 && r.height > 0
                                      ? static_cast<size_t>(r.width) * static_cast<size_t>(r.height)
                                      : 0;
            if (frame.pixels.size() != pixels && !frame.pixels.empty())
                fuzz::fuzz_fail("a frame's pixels are not width x height");
            if (pixels > 65535) fuzz::fuzz_fail("a frame too large for the sprite file");
        }
    } catch (const ToolError& e) {
        if (e.message.empty() || e.message.find('\n') != std::string::npos)
            fuzz::fuzz_fail("an import refusal is not one line: \"" + e.message + "\"");
    }
    return 0;
}
