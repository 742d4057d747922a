// tools/sprite_tool/info_command.cpp -- `info`: the frames of a sprite file as a table or JSON.
#include <algorithm>
#include <array>
#include <cstdio>

#include "tools/sprite_tool/args.h"
#include "tools/sprite_tool/json.h"
#include "tools/sprite_tool/tool.h"

namespace sprite_tool {
namespace {

// Turns a sprite file into a listing on standard output, either an aligned text table or a JSON
// document. run_info parses the arguments, reads the whole sprite and only then picks one of the
// two printers, so both work from the same Sprite. Each printer numbers frames from 1 while
// indexing from 0, and decides whether a frame has an image by its pixel buffer, not by the
// recorded width and height.
constexpr char kUsage[] = "fernleaf-sprite info FILE.spr [--json]";
constexpr char kHelp[] =
    "Usage: fernleaf-sprite info FILE.spr [--json]\n"
    "\n"
    "Shows the frame count of a sprite file and, for every frame, its size (width, height),\n"
    "the image's offset from the anchor (rx, ry) and the hit box corners (hx1, hy1)-(hx2, hy2),\n"
    "counted from the image's top-left pixel, both included. Frames are numbered from 1, as\n"
    "the editor shows them.\n"
    "\n"
    "  --json   print the same as JSON\n"
    "  --help   show this page\n";

// Tied to row_of by position alone: the name at an index heads the cell at that index there, so
// both lists and the count of 10 must change together.
constexpr std::array<const char*, 10> kColumns = {"frame", "image", "width", "height", "rx",
                                                  "ry",    "hx1",   "hy1",   "hx2",    "hy2"};

std::array<std::string, 10> row_of(const SpriteFrame& f, size_t index) {
    const sprite::FrameRecord& r = f.record;
    return {std::to_string(index + 1), f.pixels.empty() ? "none" : "yes",
            std::to_string(r.width),   std::to_string(r.height),
            std::to_string(r.rx),      std::to_string(r.ry),
            std::to_string(r.hx1),     std::to_string(r.hy1),
            std::to_string(r.hx2),     std::to_string(r.hy2)};
}

// Works in two passes, because a column's width is known only once every cell has been turned into
// text. A sprite without frames still gets the count line and the headings.
void print_table(const std::string& path, const Sprite& sprite) {
    std::vector<std::array<std::string, 10>> rows;
    for (size_t i = 0; i < sprite.frames.size(); ++i) rows.push_back(row_of(sprite.frames[i], i));
    std::array<size_t, 10> widths{};
    for (size_t c = 0; c < kColumns.size(); ++c) {
        // Starting from the heading keeps it from being wider than its column: "width" over the
        // values 16 and 128 gives 5, not 3.
        widths[c] = std::char_traits<char>::length(kColumns[c]);
        for (const auto& row : rows) widths[c] = std::max(widths[c], row[c].size());
    }
    const size_t n = sprite.frames.size();
    std::printf("%s: %zu frame%s\n", path.c_str(), n, n == 1 ? "" : "s");
    auto print_row = [&](const auto& cells) {
        std::string line;
        for (size_t c = 0; c < kColumns.size(); ++c) {
            const std::string cell = cells[c];
            if (c > 0) line += "  ";
            // Pads on the left so numbers line up at their last digit: "16" in a column of 5 gets
            // three spaces. The unsigned subtraction cannot wrap, since widths[c] is the maximum
            // over the heading and all the rows.
            line += std::string(widths[c] - cell.size(), ' ') + cell;
        }
        std::printf("%s\n", line.c_str());
    };
    std::array<std::string, 10> header;
    for (size_t c = 0; c < kColumns.size(); ++c) header[c] = kColumns[c];
    print_row(header);
    for (const auto& row : rows) print_row(row);
}

void print_json(const std::string& path, const Sprite& sprite) {
    Json frames = Json::array();
    for (size_t i = 0; i < sprite.frames.size(); ++i) {
        const SpriteFrame& f = sprite.frames[i];
        const sprite::FrameRecord& r = f.record;
        Json frame = Json::object();
        frame["frame"] = static_cast<int64_t>(i + 1);
        frame["image"] = !f.pixels.empty();
        frame["width"] = r.width;
        frame["height"] = r.height;
        frame["rx"] = r.rx;
        frame["ry"] = r.ry;
        frame["hx1"] = r.hx1;
        frame["hy1"] = r.hy1;
        frame["hx2"] = r.hx2;
        frame["hy2"] = r.hy2;
        frames.push_back(std::move(frame));
    }
    Json root = Json::object();
    root["file"] = path;
    root["frameCount"] = static_cast<int64_t>(sprite.frames.size());
    root["frames"] = std::move(frames);
    // write_json already ends its text with a newline, and fputs adds none.
    std::fputs(write_json(root).c_str(), stdout);
}

}  // namespace

int run_info(const std::vector<std::string>& args) {
    const ParsedArgs parsed = parse_args(args, "info", {}, {"json"});
    // Tested before the positional count, so --help works without a file name.
    if (parsed.help) {
        std::fputs(kHelp, stdout);
        return 0;
    }
    expect_positional(parsed, 1, kUsage);
    const std::string& path = parsed.positional[0];
    const Sprite sprite = read_sprite_file(path);
    if (has_flag(parsed, "json")) {
        print_json(path, sprite);
    } else {
        print_table(path, sprite);
    }
    return 0;
}

}  // namespace sprite_tool
