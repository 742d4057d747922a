// bench/bench_files.cpp -- PCX decoding against SDL2_image, and sprite file load and save against
// one plain read or write of the same bytes.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "bench/bench_report.h"
#include "files/file_io.h"
#include "files/pcx.h"
#include "files/pcx_writer.h"
#include "files/sprite_file.h"
#include "platform/headless/headless.h"
#include "sprite/frame_table.h"

namespace {

// A 320 x 200 picture with the mix of long runs and busy detail that drawn pictures have:
// a banded sky, noisy ground, and single-pixel stars.
std::vector<uint8_t> sample_picture_pcx() {
    std::vector<uint8_t> pixels(64000);
    uint32_t noise = 12345;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            noise = noise * 1103515245u + 12345u;
            uint8_t v;
            if (y < 120) v = static_cast<uint8_t>(16 + y / 8);
            else v = static_cast<uint8_t>(64 + ((noise >> 16) & 0x3F));  // ground: no runs
            if (y < 120 && ((noise >> 20) & 0x7F) == 0) v = 15;           // stars
            pixels[static_cast<size_t>(y * 320 + x)] = v;
        }
    }
    std::vector<uint8_t> palette(768);
    for (int i = 0; i < 768; ++i) palette[static_cast<size_t>(i)] = static_cast<uint8_t>(i * 7);
    return files::encode_pcx(320, 200, pixels, palette);
}

const std::vector<uint8_t>& pcx_bytes() {
    static const std::vector<uint8_t> bytes = sample_picture_pcx();
    return bytes;
}

void BM_pcx_ours(benchmark::State& state) {
    auto canvas = std::make_unique<hw::Canvas>();
    hw::Palette palette{};
    for (auto _ : state) {
        const bool ok = files::decode_pcx(pcx_bytes(), *canvas, palette);
        benchmark::DoNotOptimize(ok);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_pcx_ours);

void BM_pcx_sdl_image(benchmark::State& state) {
    for (auto _ : state) {
        SDL_RWops* rw = SDL_RWFromConstMem(pcx_bytes().data(), static_cast<int>(pcx_bytes().size()));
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
BENCHMARK(BM_pcx_sdl_image);

// 99 frames of 320 x 200: the largest sprite the editor makes.
std::filesystem::path bench_folder() {
    static const std::filesystem::path folder = [] {
        auto p = std::filesystem::temp_directory_path() / ("fernleaf-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(p);
        return p;
    }();
    return folder;
}

void fill_largest_sprite() {
    sprite::reset_frame_table();
    sprite::frame_count = 99;
    for (int slot = 0; slot < 99; ++slot) {
        auto& r = sprite::frame_records[static_cast<size_t>(slot)];
        r = {static_cast<int16_t>(-slot), 3, 320, 200, 0, 0, 319, 199};
        auto& block = sprite::frame_blocks[static_cast<size_t>(slot)];
        block.resize(64000);
        for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<uint8_t>(i * 31 + slot);
    }
}

const std::string& sprite_path() {
    static const std::string path = [] {
        fill_largest_sprite();
        const std::string p = (bench_folder() / "largest.spr").string();
        files::save_sprite(p.c_str());
        return p;
    }();
    return path;
}

void BM_sprite_load_ours(benchmark::State& state) {
    const std::string& path = sprite_path();
    for (auto _ : state) benchmark::DoNotOptimize(files::load_sprite(path.c_str()));
}
BENCHMARK(BM_sprite_load_ours)->Unit(benchmark::kMicrosecond);

void BM_sprite_load_plain(benchmark::State& state) {
    const std::string& path = sprite_path();
    const auto size = std::filesystem::file_size(path);
    std::vector<uint8_t> buffer(size);
    for (auto _ : state) {
        std::FILE* f = std::fopen(path.c_str(), "rb");
        const size_t got = std::fread(buffer.data(), 1, buffer.size(), f);
        std::fclose(f);
        benchmark::DoNotOptimize(got);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_sprite_load_plain)->Unit(benchmark::kMicrosecond);

void BM_sprite_save_ours(benchmark::State& state) {
    sprite_path();
    fill_largest_sprite();
    const std::string path = (bench_folder() / "saved.spr").string();
    for (auto _ : state) benchmark::DoNotOptimize(files::save_sprite(path.c_str()));
}
BENCHMARK(BM_sprite_save_ours)->Unit(benchmark::kMicrosecond);

void BM_sprite_save_plain(benchmark::State& state) {
    const std::string& source = sprite_path();
    const auto bytes = files::read_whole_file(source.c_str()).value_or(std::vector<uint8_t>{});
    const std::string path = (bench_folder() / "plain.spr").string();
    for (auto _ : state) {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        const size_t put = std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        benchmark::DoNotOptimize(put);
    }
}
BENCHMARK(BM_sprite_save_plain)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // The readers put palettes on the null machine's display; give it a run to note them in.
    headless::Script script;
    headless::RunOptions options;
    options.grace_us = UINT64_MAX / 2;
    options.echo_stdout = false;
    headless::begin_run(script, options);
    const int status = run_and_report(
        argc, argv,
        {{"PCX decode 320x200 vs SDL2_image", "BM_pcx_ours", "BM_pcx_sdl_image", 0.25},
         {"sprite load 99 x 320x200 vs one fread", "BM_sprite_load_ours", "BM_sprite_load_plain", 1.5},
         {"sprite save 99 x 320x200 vs one fwrite", "BM_sprite_save_ours", "BM_sprite_save_plain", 2.0}});
    std::filesystem::remove_all(bench_folder());
    return status;
}
