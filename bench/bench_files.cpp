// bench/bench_files.cpp -- the file commands as a user meets them, from the files on disk (in the
// system's cache): F3 of the corpus's pictures, PCX and PNG, at 320 x 200 and 4000 x 3000, and L
// and S of the largest sprite the editor makes. Each against the time a person would notice.
//
// Usage: bench_files CORPUS_DIR [benchmark flags]; the folder comes from make_pcx_corpus.py.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_report.h"
#include "editor/file_commands.h"
#include "editor/picture_load.h"
#include "files/sprite_file.h"
#include "gfx/canvas.h"
#include "platform/headless/headless.h"
#include "sprite/frame_table.h"

namespace {

namespace fs = std::filesystem;

// F3 under 5 ms for a picture of the screen's size, under 150 ms for one of 4000 x 3000; L and
// S of 99 frames under 50 ms.
constexpr double kScreenPictureBudgetUs = 5'000;
constexpr double kLargePictureBudgetUs = 150'000;
constexpr double kSpriteBudgetUs = 50'000;

fs::path bench_folder() {
    static const fs::path folder = [] {
        auto p = fs::temp_directory_path() / ("fernleaf-bench-" + std::to_string(getpid()));
        fs::create_directories(p);
        return p;
    }();
    return folder;
}

// 99 frames of 320 x 200: the largest sprite the editor makes.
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

void sprite_load(benchmark::State& state) {
    const std::string& path = sprite_path();
    for (auto _ : state) {
        if (files::load_sprite(path.c_str()) != 0) {
            state.SkipWithError("load failed");
            break;
        }
    }
}

void sprite_save(benchmark::State& state) {
    sprite_path();
    fill_largest_sprite();
    const std::string path = (bench_folder() / "saved.spr").string();
    for (auto _ : state) {
        if (files::save_sprite(path.c_str()) != 0) {
            state.SkipWithError("save failed");
            break;
        }
    }
}

// What F3 does once the name is typed: the file read and decoded, the palette put in the DAC,
// the picture kept and its view drawn, the screen redrawn.
void picture_open(benchmark::State& state, const std::string* path) {
    hw::Picture check;
    hw::Palette palette{};
    if (editor::read_picture_file(path->c_str(), check, palette) != editor::PictureLoad::kLoaded) {
        state.SkipWithError("the picture does not load");
        return;
    }
    for (auto _ : state) {
        editor::open_picture(path->c_str(), path->c_str());
        benchmark::ClobberMemory();
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: bench_files CORPUS_DIR [benchmark flags]\n");
        return 2;
    }
    const fs::path corpus = argv[1];
    argv[1] = argv[0];
    ++argv;
    --argc;
    // The commands run on the null machine, with the editor's canvases.
    headless::Script script;
    headless::RunOptions options;
    options.grace_us = UINT64_MAX / 2;
    options.echo_stdout = false;
    headless::begin_run(script, options);
    gfx::work_canvas = std::make_unique<hw::Layer>();
    gfx::background_canvas = std::make_unique<hw::Canvas>();

    std::vector<BudgetLine> lines;
    std::vector<std::unique_ptr<std::string>> paths;
    for (const char* size : {"", "-4000x3000"}) {
        for (const char* kind : {"photo", "noise", "flat", "pixelart"}) {
            for (const char* ending : {".im.pcx", ".png"}) {
                const std::string name = std::string(kind) + size + ending;
                if (!fs::exists(corpus / name)) {
                    lines.push_back({"F3 " + name,
                                     "missing/" + name,
                                     *size != 0 ? kLargePictureBudgetUs : kScreenPictureBudgetUs,
                                     {}});
                    continue;
                }
                paths.push_back(std::make_unique<std::string>((corpus / name).string()));
                benchmark::RegisterBenchmark(("F3/" + name).c_str(), picture_open,
                                             paths.back().get())
                    ->Unit(benchmark::kMicrosecond);
                lines.push_back({"F3 " + name + " from its file",
                                 "F3/" + name,
                                 *size != 0 ? kLargePictureBudgetUs : kScreenPictureBudgetUs,
                                 {}});
            }
        }
    }
    benchmark::RegisterBenchmark("L/99x320x200", sprite_load)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("S/99x320x200", sprite_save)->Unit(benchmark::kMicrosecond);
    lines.push_back(
        {"L of a sprite of 99 frames of 320 x 200", "L/99x320x200", kSpriteBudgetUs, {}});
    lines.push_back({"S of a sprite of 99 frames of 320 x 200 (made durable)",
                     "S/99x320x200",
                     kSpriteBudgetUs,
                     {}});
    const int status = run_and_report(argc, argv, lines);
    fs::remove_all(bench_folder());
    return status;
}
