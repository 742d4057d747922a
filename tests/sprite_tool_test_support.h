// tests/sprite_tool_test_support.h -- running the built fernleaf-sprite in a folder, and the
// fixtures its tests write byte by byte: sprite files and PCX pictures.
#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/headless_test_support.h"

namespace tool_test {

using headless_test::TempDir;
using Bytes = std::vector<uint8_t>;

using headless_test::RunResult;

// Runs the tool in `dir`; `args` are already quoted for the shell where needed.
inline RunResult run_tool(const TempDir& dir, const std::string& args) {
    const std::string command = "cd '" + dir.path.string() + "' && '" FERNLEAF_SPRITE_TOOL "' " +
                                args + " >'" + dir.file("stdout.txt") + "' 2>'" +
                                dir.file("stderr.txt") + "'";
    RunResult result;
    const int status = std::system(command.c_str());
    if (status != -1 && WIFEXITED(status)) result.status = WEXITSTATUS(status);
    result.out = headless_test::read_text_file(dir.file("stdout.txt"));
    result.err = headless_test::read_text_file(dir.file("stderr.txt"));
    return result;
}

inline void write_bytes(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

inline Bytes read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void put16(Bytes& out, int value) {
    out.push_back(static_cast<uint8_t>(value & 0xFF));
    out.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
}

struct FixtureFrame {
    std::array<int, 8> record;  // rx, ry, width, height, hx1, hy1, hx2, hy2
    Bytes pixels;
};

// A sprite file written byte by byte: magic, 0 0 1 5 0, count, then records and pixels.
inline Bytes sprite_file(const std::vector<FixtureFrame>& frames) {
    const std::string magic = "TALVORNsprite";
    Bytes out(magic.begin(), magic.end());
    for (uint8_t b : {0, 0, 1, 5, 0}) out.push_back(b);
    put16(out, static_cast<int>(frames.size()));
    for (const FixtureFrame& f : frames) {
        for (int field : f.record) put16(out, field);
        out.insert(out.end(), f.pixels.begin(), f.pixels.end());
    }
    return out;
}

inline Bytes counting_pixels(int count, int first) {
    Bytes pixels;
    for (int i = 0; i < count; ++i) pixels.push_back(static_cast<uint8_t>((first + i * 37) % 256));
    return pixels;
}

// A PCX picture written byte by byte: every pixel as a run of one, no padding needed for an
// even width.
inline Bytes pcx_file(int width, int height, const Bytes& pixels, const Bytes& palette8) {
    Bytes out(128, 0);
    out[0] = 10;
    out[1] = 5;
    out[2] = 1;
    out[3] = 8;
    out[8] = static_cast<uint8_t>(width - 1);
    out[10] = static_cast<uint8_t>(height - 1);
    out[65] = 1;
    const int line = width + (width & 1);
    out[66] = static_cast<uint8_t>(line);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < line; ++x) {
            out.push_back(0xC1);
            out.push_back(x < width ? pixels[static_cast<size_t>(y * width + x)] : 0);
        }
    }
    out.push_back(0x0C);
    out.insert(out.end(), palette8.begin(), palette8.end());
    return out;
}

// 8-bit colours that are not all multiples of 4, so the editor's 6-bit view differs.
inline Bytes test_palette8() {
    Bytes palette(768);
    for (size_t i = 0; i < palette.size(); ++i)
        palette[i] = static_cast<uint8_t>((i * 7 + 3) % 256);
    return palette;
}

}  // namespace tool_test
