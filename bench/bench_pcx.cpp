// bench/bench_pcx.cpp -- PCX decoding on a corpus of pictures written by common encoders and by
// our own writer, against SDL2_image and Pillow on the same bytes in memory, and the cost of a
// picture larger than the screen against a 320 x 200 one of the same kind.
//
// Usage: bench_pcx CORPUS_DIR [benchmark flags]; the folder comes from make_pcx_corpus.py.
#include <Python.h>
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_report.h"
#include "files/file_io.h"
#include "files/pcx.h"
#include "files/pcx_writer.h"
#include "platform/headless/headless.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Pictures by name ("photo.im", "noise.ours", ...), kept for the whole run.
std::map<std::string, Bytes>& pictures() {
    static std::map<std::string, Bytes> all;
    return all;
}

// The file of each picture, by the same names ("noise.ours" is written beside the others).
std::map<std::string, std::string>& picture_files() {
    static std::map<std::string, std::string> all;
    return all;
}

bool write_file(const std::string& path, const Bytes& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

// NAME.idx: width, height (32-bit little-endian), 768 palette bytes, one index a pixel.
Bytes encode_idx(const Bytes& idx) {
    if (idx.size() < 8 + 768) return {};
    auto u32 = [&](size_t at) {
        return static_cast<int>(idx[at] | idx[at + 1] << 8 | idx[at + 2] << 16 | idx[at + 3] << 24);
    };
    const int width = u32(0);
    const int height = u32(4);
    const std::span<const uint8_t> palette(idx.data() + 8, 768);
    const std::span<const uint8_t> pixels(idx.data() + 8 + 768, idx.size() - 8 - 768);
    return files::encode_pcx(width, height, pixels, palette);
}

bool load_corpus(const std::filesystem::path& folder) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string file = entry.path().filename().string();
        const auto bytes = files::read_whole_file(entry.path().c_str(), size_t{1} << 30);
        if (!bytes) continue;
        auto strip = [&](const std::string& suffix) {
            return file.substr(0, file.size() - suffix.size());
        };
        if (file.ends_with(".im.pcx")) {
            pictures()[strip(".im.pcx") + ".im"] = *bytes;
            picture_files()[strip(".im.pcx") + ".im"] = entry.path().string();
        } else if (file.ends_with(".pil.pcx")) {
            pictures()[strip(".pil.pcx") + ".pil"] = *bytes;
            picture_files()[strip(".pil.pcx") + ".pil"] = entry.path().string();
        } else if (file.ends_with(".idx")) {
            Bytes ours = encode_idx(*bytes);
            const std::string path = (folder / (strip(".idx") + ".ours.pcx")).string();
            if (ours.empty() || !write_file(path, ours)) continue;
            picture_files()[strip(".idx") + ".ours"] = path;
            pictures()[strip(".idx") + ".ours"] = std::move(ours);
        }
    }
    return !error && !pictures().empty();
}

// "photo.im" and "odd-317x197.im" are at most the screen's size; "photo-640x480.im" is larger.
bool screen_sized(const std::string& name) {
    int width = 0;
    int height = 0;
    const size_t dash = name.find('-');
    if (dash == std::string::npos ||
        std::sscanf(name.c_str() + dash + 1, "%dx%d", &width, &height) != 2) {
        return true;
    }
    return width <= hw::kScreenWidth && height <= hw::kScreenHeight;
}

void pcx_ours(benchmark::State& state, const Bytes* bytes) {
    auto canvas = std::make_unique<hw::Canvas>();
    hw::Palette palette{};
    for (auto _ : state) {
        const bool ok = files::decode_pcx(*bytes, *canvas, palette);
        benchmark::DoNotOptimize(ok);
        benchmark::ClobberMemory();
    }
}

// The editor's load of a picture file (in the page cache): open, read, decode.
void pcx_load(benchmark::State& state, const std::string* path) {
    auto canvas = std::make_unique<hw::Canvas>();
    hw::Palette palette{};
    for (auto _ : state) {
        if (!files::load_pcx(path->c_str(), *canvas, palette)) {
            state.SkipWithError("the picture file could not be loaded");
            break;
        }
        benchmark::ClobberMemory();
    }
}

// One read of the whole file into a buffer of its size, kept from call to call: open, fstat,
// read, close.
bool plain_read(const std::string& path, std::vector<uint8_t>& buffer) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0;
    if (ok && buffer.size() < static_cast<size_t>(info.st_size)) buffer.resize(info.st_size);
    size_t done = 0;
    while (ok && done < static_cast<size_t>(info.st_size)) {
        const ssize_t got = ::read(fd, buffer.data() + done, info.st_size - done);
        ok = got > 0;
        if (ok) done += static_cast<size_t>(got);
    }
    ::close(fd);
    return ok;
}

// What loading a larger picture may cost: 1.5 x loading the 320 x 200 picture of its kind, plus
// one plain read of the whole larger file, both timed in each repetition.
void pcx_load_allowance(benchmark::State& state, const std::string* large,
                        const std::string* screen) {
    auto canvas = std::make_unique<hw::Canvas>();
    hw::Palette palette{};
    std::vector<uint8_t> buffer;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const bool read = plain_read(*large, buffer);
        const auto between = std::chrono::steady_clock::now();
        const bool loaded = files::load_pcx(screen->c_str(), *canvas, palette);
        const auto end = std::chrono::steady_clock::now();
        if (!read || !loaded) {
            state.SkipWithError("the pictures could not be read");
            break;
        }
        benchmark::ClobberMemory();
        const std::chrono::duration<double> reading = between - start;
        const std::chrono::duration<double> loading = end - between;
        state.SetIterationTime(reading.count() + 1.5 * loading.count());
    }
}

void pcx_sdl_image(benchmark::State& state, const Bytes* bytes) {
    for (auto _ : state) {
        SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
        SDL_Surface* surface = IMG_LoadPCX_RW(rw);
        benchmark::DoNotOptimize(surface);
        SDL_RWclose(rw);
        if (surface == nullptr) {
            state.SkipWithError("SDL2_image could not decode the picture");
            break;
        }
        SDL_FreeSurface(surface);
    }
}

// Pillow's own PCX decoder on the pixel data, the header already read: a new decoder and image
// each time, as a load makes them, and nothing else.
constexpr const char* kPillowSetup = R"(
import io
from PIL import Image

def prepare(data):
    im = Image.open(io.BytesIO(data))
    name, extents, offset, args = im.tile[0]
    payload = data[offset:]
    def decode():
        decoder = Image._getdecoder(im.mode, name, args)
        image = Image.core.new(im.mode, im.size)
        decoder.setimage(image, extents)
        decoder.decode(payload)
    return decode
)";

PyObject* pillow_prepare = nullptr;

void pcx_pillow(benchmark::State& state, const Bytes* bytes) {
    PyObject* data = PyBytes_FromStringAndSize(reinterpret_cast<const char*>(bytes->data()),
                                               static_cast<Py_ssize_t>(bytes->size()));
    PyObject* decode = pillow_prepare != nullptr && data != nullptr
                           ? PyObject_CallOneArg(pillow_prepare, data)
                           : nullptr;
    Py_XDECREF(data);
    if (decode == nullptr) {
        PyErr_Print();
        state.SkipWithError("Pillow could not read the picture");
        return;
    }
    for (auto _ : state) {
        PyObject* result = PyObject_CallNoArgs(decode);
        if (result == nullptr) {
            PyErr_Print();
            state.SkipWithError("Pillow could not decode the picture");
            break;
        }
        Py_DECREF(result);
    }
    Py_DECREF(decode);
}

bool start_pillow() {
    Py_InitializeEx(0);
    PyObject* module = PyImport_AddModule("__main__");  // borrowed
    if (module == nullptr || PyRun_SimpleString(kPillowSetup) != 0) return false;
    pillow_prepare = PyObject_GetAttrString(module, "prepare");
    return pillow_prepare != nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: bench_pcx CORPUS_DIR [benchmark flags]\n");
        return 2;
    }
    if (!load_corpus(argv[1])) {
        std::fprintf(stderr, "bench_pcx: no pictures in %s\n", argv[1]);
        return 1;
    }
    argv[1] = argv[0];
    ++argv;
    --argc;
    if (!start_pillow()) {
        std::fprintf(stderr, "bench_pcx: Pillow is missing\n");
        return 1;
    }
    // The reader puts palettes on the null machine's display; give it a run to note them in.
    headless::Script script;
    headless::RunOptions options;
    options.grace_us = UINT64_MAX / 2;
    options.echo_stdout = false;
    headless::begin_run(script, options);

    std::vector<RatioLine> sdl_lines, pillow_lines, bounded_lines, load_lines;
    for (const auto& [name, bytes] : pictures()) {
        const Bytes* picture = &bytes;
        benchmark::RegisterBenchmark(("ours/" + name).c_str(), pcx_ours, picture);
        if (!screen_sized(name)) {
            // "photo-4000x3000.im" against "photo.im"
            const std::string kind = name.substr(0, name.find('-'));
            const std::string encoder = name.substr(name.rfind('.'));
            if (pictures().count(kind + encoder) != 0) {
                // Extra information: the bound allows for reading the file, which the load lines
                // below measure; from memory, a wide picture's first 200 rows must still be
                // passed over whole.
                bounded_lines.push_back(
                    {"(info) PCX " + name + " vs " + kind + encoder + ", decoded from memory",
                     "ours/" + name, "ours/" + kind + encoder, 0});
                const std::string* large = &picture_files()[name];
                const std::string* screen = &picture_files()[kind + encoder];
                benchmark::RegisterBenchmark(("load/" + name).c_str(), pcx_load, large);
                benchmark::RegisterBenchmark(("allowance/" + name).c_str(), pcx_load_allowance,
                                             large, screen)
                    ->UseManualTime();
                load_lines.push_back({"PCX load " + name + " from its file vs 1.5 x load " + kind +
                                          encoder + " + one read of the whole file",
                                      "load/" + name, "allowance/" + name + "/manual_time", 1.0});
            }
            continue;
        }
        benchmark::RegisterBenchmark(("sdl_image/" + name).c_str(), pcx_sdl_image, picture);
        sdl_lines.push_back(
            {"PCX " + name + " vs SDL2_image", "ours/" + name, "sdl_image/" + name, 0.25});
        benchmark::RegisterBenchmark(("pillow/" + name).c_str(), pcx_pillow, picture);
        pillow_lines.push_back(
            {"PCX " + name + " vs Pillow", "ours/" + name, "pillow/" + name, 0.5});
    }
    std::vector<RatioLine> lines = sdl_lines;
    lines.insert(lines.end(), pillow_lines.begin(), pillow_lines.end());
    lines.insert(lines.end(), bounded_lines.begin(), bounded_lines.end());
    lines.insert(lines.end(), load_lines.begin(), load_lines.end());
    return run_and_report(argc, argv, lines);
}
