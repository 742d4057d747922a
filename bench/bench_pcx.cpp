// bench/bench_pcx.cpp -- PCX decoding of whole pictures of a corpus written by common encoders
// and by our own writer, against SDL2_image and Pillow on the same bytes in memory: ours may take
// no longer than either.
//
// Usage: bench_pcx CORPUS_DIR [benchmark flags]; the folder comes from make_pcx_corpus.py.
#include <Python.h>
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <benchmark/benchmark.h>

#include <algorithm>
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
        } else if (file.ends_with(".pil.pcx")) {
            pictures()[strip(".pil.pcx") + ".pil"] = *bytes;
        } else if (file.ends_with(".idx")) {
            Bytes ours = encode_idx(*bytes);
            if (ours.empty()) continue;
            pictures()[strip(".idx") + ".ours"] = std::move(ours);
        }
    }
    return !error && !pictures().empty();
}

// The whole picture, as F3 keeps it.
void pcx_ours(benchmark::State& state, const Bytes* bytes) {
    hw::Palette palette{};
    for (auto _ : state) {
        hw::Picture picture;
        if (!files::decode_pcx(*bytes, picture, palette)) {
            state.SkipWithError("the picture could not be decoded");
            break;
        }
        benchmark::DoNotOptimize(picture.pixels.data());
        benchmark::ClobberMemory();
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

    std::vector<BudgetLine> lines;
    for (const auto& [name, bytes] : pictures()) {
        const Bytes* picture = &bytes;
        benchmark::RegisterBenchmark(("ours/" + name).c_str(), pcx_ours, picture)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("sdl_image/" + name).c_str(), pcx_sdl_image, picture)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("pillow/" + name).c_str(), pcx_pillow, picture)
            ->Unit(benchmark::kMicrosecond);
        lines.push_back({"PCX decode " + name,
                         "ours/" + name,
                         0,
                         {{"SDL2_image", "sdl_image/" + name}, {"Pillow", "pillow/" + name}},
                         1.0});
    }
    return run_and_report(argc, argv, lines);
}
