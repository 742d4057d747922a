// tests/headless_test_support.h -- a fresh temporary folder, and a PNG read back with libpng
// (indexed pixels a byte each, palette and transparency as stored), so shots and exported sheets
// can be checked byte for byte.
#pragma once

#include <png.h>
#include <sys/wait.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace headless_test {

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
struct TempDir {
    std::filesystem::path path;
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "fernleaf-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) path = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::string file(const std::string& name) const { return (path / name).string(); }
};

#ifdef FERNLEAF_HEADLESS_EXE
// A copy of the built runner in DIR/bin, where no intro artwork lies beside it: the runner as it
// is when the intro's files are nowhere to be found.
inline std::string lone_runner(const TempDir& dir) {
    const std::filesystem::path bin = dir.path / "bin";
    std::filesystem::create_directories(bin);
    const std::filesystem::path copy = bin / "fernleaf-spriter-headless";
    std::filesystem::copy_file(FERNLEAF_HEADLESS_EXE, copy,
                               std::filesystem::copy_options::overwrite_existing);
    return copy.string();
}
#endif

// What a program run from a test gave.
struct RunResult {
    int status = -1;  // exit status, or -1 when the process did not exit normally
    std::string out;
    std::string err;
};

inline std::string read_text_file(const std::string& path);

// Runs the shell command `program_and_args` in `dir` (through exec, so its exit status is the
// program's): standard output collected, standard error through dir/stderr.txt.
inline RunResult run_in(const TempDir& dir, const std::string& program_and_args) {
    RunResult result;
    const std::string command = "cd '" + dir.path.string() + "' && exec " + program_and_args +
                                " 2>'" + dir.file("stderr.txt") + "'";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return result;
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.out.append(buffer, got);
    const int wait_status = pclose(pipe);
    if (wait_status != -1 && WIFEXITED(wait_status)) result.status = WEXITSTATUS(wait_status);
    result.err = read_text_file(dir.file("stderr.txt"));
    return result;
}

inline void write_text_file(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

inline std::string read_text_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct PngImage {
    bool ok = false;
    uint32_t width = 0;
    uint32_t height = 0;
    int bit_depth = 0;
    int color_type = 0;
    std::vector<png_color> palette;
    std::vector<uint8_t> alpha;   // tRNS entries, if any
    std::vector<uint8_t> pixels;  // rows, one byte a pixel for indexed images of any depth
};

namespace detail {
inline bool read_png_into(std::FILE* file, png_structp png, png_infop info, PngImage& image) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, file);
    png_read_info(png, info);
    image.width = png_get_image_width(png, info);
    image.height = png_get_image_height(png, info);
    image.bit_depth = png_get_bit_depth(png, info);
    image.color_type = png_get_color_type(png, info);
    png_colorp colors = nullptr;
    int count = 0;
    if (png_get_PLTE(png, info, &colors, &count) != 0) image.palette.assign(colors, colors + count);
    png_bytep trans = nullptr;
    int trans_count = 0;
    if (png_get_tRNS(png, info, &trans, &trans_count, nullptr) != 0 && trans != nullptr) {
        image.alpha.assign(trans, trans + trans_count);
    }
    // Depths below 8 a byte a pixel; 8-bit images (every shot) are read exactly as stored.
    png_set_packing(png);
    png_read_update_info(png, info);
    const std::size_t row_bytes = png_get_rowbytes(png, info);
    image.pixels.assign(row_bytes * image.height, 0);
    std::vector<png_bytep> rows(image.height);
    for (uint32_t y = 0; y < image.height; ++y) rows[y] = image.pixels.data() + y * row_bytes;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    return true;
}
}  // namespace detail

inline PngImage read_png(const std::string& path) {
    PngImage image;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return image;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info != nullptr) image.ok = detail::read_png_into(file, png, info, image);
    png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
    std::fclose(file);
    return image;
}

}  // namespace headless_test
