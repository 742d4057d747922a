// bench/bench_files.cpp -- sprite file load and save against one plain read or write of the
// same bytes (the read with the file in the cache and not).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "bench/bench_report.h"
#include "files/file_io.h"
#include "files/sprite_file.h"
#include "platform/headless/headless.h"
#include "sprite/frame_table.h"

namespace {

// 99 frames of 320 x 200: the largest sprite the editor makes.
std::filesystem::path bench_folder() {
    static const std::filesystem::path folder = [] {
        auto p =
            std::filesystem::temp_directory_path() / ("fernleaf-bench-" + std::to_string(getpid()));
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
    for (auto _ : state) {
        if (files::load_sprite(path.c_str()) != 0) {
            state.SkipWithError("load failed");
            break;
        }
    }
}
BENCHMARK(BM_sprite_load_ours)->Unit(benchmark::kMicrosecond);

// A buffer starting on a page boundary. The system's copy out of its file cache runs up to ten
// times slower on some processors when the destination sits 1..63 bytes past the source within
// a page; a large plain vector starts 16 bytes into a page, which would make the reference
// slow by accident.
struct PageBuffer {
    std::vector<uint8_t> storage;
    uint8_t* data = nullptr;
    explicit PageBuffer(size_t size) : storage(size + 4096, 1) {
        const auto at = reinterpret_cast<uintptr_t>(storage.data());
        data = storage.data() + ((4096 - at % 4096) % 4096);
    }
};

void read_plain(const std::string& path, uint8_t* buffer, size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    const size_t got = std::fread(buffer, 1, size, f);
    std::fclose(f);
    benchmark::DoNotOptimize(got);
    benchmark::ClobberMemory();
}

void BM_sprite_load_plain(benchmark::State& state) {
    const std::string& path = sprite_path();
    const auto size = std::filesystem::file_size(path);
    PageBuffer buffer(size);
    for (auto _ : state) read_plain(path, buffer.data, size);
}
BENCHMARK(BM_sprite_load_plain)->Unit(benchmark::kMicrosecond);

// Lets the system forget the file's pages, so that the next read comes from the disk.
void drop_from_cache(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0) return;
    posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    close(fd);
}

// Both sides once more with the file out of the cache before every round, as after a reboot.
void BM_sprite_load_ours_cold(benchmark::State& state) {
    const std::string& path = sprite_path();
    for (auto _ : state) {
        state.PauseTiming();
        drop_from_cache(path);
        state.ResumeTiming();
        if (files::load_sprite(path.c_str()) != 0) {
            state.SkipWithError("load failed");
            break;
        }
    }
}
BENCHMARK(BM_sprite_load_ours_cold)->Unit(benchmark::kMicrosecond);

void BM_sprite_load_plain_cold(benchmark::State& state) {
    const std::string& path = sprite_path();
    const auto size = std::filesystem::file_size(path);
    PageBuffer buffer(size);
    for (auto _ : state) {
        state.PauseTiming();
        drop_from_cache(path);
        state.ResumeTiming();
        read_plain(path, buffer.data, size);
    }
}
BENCHMARK(BM_sprite_load_plain_cold)->Unit(benchmark::kMicrosecond);

// Extra information, not a goal: the same plain read into two buffers in turn, as a load that
// keeps the sprite in memory until the new one is whole must do.
void BM_sprite_load_plain_two_buffers(benchmark::State& state) {
    const std::string& path = sprite_path();
    const auto size = std::filesystem::file_size(path);
    PageBuffer first(size);
    PageBuffer second(size);
    bool turn = false;
    for (auto _ : state) {
        read_plain(path, turn ? first.data : second.data, size);
        turn = !turn;
    }
}
BENCHMARK(BM_sprite_load_plain_two_buffers)->Unit(benchmark::kMicrosecond);

// A folder on a file system held in memory, where making a file durable costs nothing: there
// the safe save's other steps (a new file, the permissions, the rename) show on their own.
std::filesystem::path memory_folder() {
    static const std::filesystem::path folder = [] {
        std::error_code error;
        auto p = std::filesystem::path("/dev/shm") / ("fernleaf-bench-" + std::to_string(getpid()));
        if (!std::filesystem::is_directory("/dev/shm", error)) return std::filesystem::path();
        std::filesystem::create_directories(p, error);
        return error ? std::filesystem::path() : p;
    }();
    return folder;
}

void save_ours(benchmark::State& state, const std::filesystem::path& folder) {
    if (folder.empty()) {
        state.SkipWithError("no folder");
        return;
    }
    sprite_path();
    fill_largest_sprite();
    const std::string path = (folder / "saved.spr").string();
    for (auto _ : state) {
        if (files::save_sprite(path.c_str()) != 0) {
            state.SkipWithError("save failed");
            break;
        }
    }
}

// The same bytes with one plain write over the file of the last round, optionally made durable
// as the safe save makes its file before the rename.
void save_plain(benchmark::State& state, const std::filesystem::path& folder, bool durable) {
    if (folder.empty()) {
        state.SkipWithError("no folder");
        return;
    }
    const std::string& source = sprite_path();
    const auto bytes = files::read_whole_file(source.c_str()).value_or(std::vector<uint8_t>{});
    const std::string path = (folder / "plain.spr").string();
    for (auto _ : state) {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        if (f == nullptr) {
            state.SkipWithError("cannot write");
            break;
        }
        const size_t put = std::fwrite(bytes.data(), 1, bytes.size(), f);
        if (durable) {
            std::fflush(f);
            fsync(fileno(f));
        }
        std::fclose(f);
        benchmark::DoNotOptimize(put);
    }
}

void BM_sprite_save_ours(benchmark::State& state) {
    save_ours(state, bench_folder());
}
BENCHMARK(BM_sprite_save_ours)->Unit(benchmark::kMicrosecond);

void BM_sprite_save_plain(benchmark::State& state) {
    save_plain(state, bench_folder(), false);
}
BENCHMARK(BM_sprite_save_plain)->Unit(benchmark::kMicrosecond);

void BM_sprite_save_plain_fsync(benchmark::State& state) {
    save_plain(state, bench_folder(), true);
}
BENCHMARK(BM_sprite_save_plain_fsync)->Unit(benchmark::kMicrosecond);

void BM_sprite_save_ours_memory(benchmark::State& state) {
    save_ours(state, memory_folder());
}
BENCHMARK(BM_sprite_save_ours_memory)->Unit(benchmark::kMicrosecond);

void BM_sprite_save_plain_memory(benchmark::State& state) {
    save_plain(state, memory_folder(), false);
}
BENCHMARK(BM_sprite_save_plain_memory)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // The readers put palettes on the null machine's display; give it a run to note them in.
    headless::Script script;
    headless::RunOptions options;
    options.grace_us = UINT64_MAX / 2;
    options.echo_stdout = false;
    headless::begin_run(script, options);
    const int status =
        run_and_report(argc, argv,
                       {{"sprite load 99 x 320x200 vs one fread, file in the cache",
                         "BM_sprite_load_ours", "BM_sprite_load_plain", 1.5},
                        {"(info) sprite load vs one fread, file not in the cache",
                         "BM_sprite_load_ours_cold", "BM_sprite_load_plain_cold", 0},
                        {"(info) plain fread into two buffers in turn vs one",
                         "BM_sprite_load_plain_two_buffers", "BM_sprite_load_plain", 0},
                        {"(info) sprite load vs fread into two buffers in turn",
                         "BM_sprite_load_ours", "BM_sprite_load_plain_two_buffers", 0},
                        // A save is made durable, so its reference is a durable plain write.
                        {"sprite save 99 x 320x200 vs one fwrite + fsync", "BM_sprite_save_ours",
                         "BM_sprite_save_plain_fsync", 2.0},
                        {"(info) sprite save vs one fwrite, not made durable",
                         "BM_sprite_save_ours", "BM_sprite_save_plain", 0},
                        {"(info) sprite save vs one fwrite, both on tmpfs",
                         "BM_sprite_save_ours_memory", "BM_sprite_save_plain_memory", 0}});
    std::filesystem::remove_all(bench_folder());
    if (!memory_folder().empty()) std::filesystem::remove_all(memory_folder());
    return status;
}
