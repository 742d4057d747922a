// fuzz/fuzz_editor.cpp -- libFuzzer target: the input's bytes choose the key events (which key,
// how long, which name is typed) of a run of the whole editor of up to a virtual minute, checked
// after every tick.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fuzz/editor_fuzz_driver.h"
#include "fuzz/fuzz_checks.h"

namespace {
std::string scratch_dir;
void remove_scratch_dir() {
    std::error_code ignored;
    std::filesystem::remove_all(scratch_dir, ignored);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    scratch_dir = (std::filesystem::temp_directory_path() /
                   ("fernleaf_fuzz_editor_" + std::to_string(static_cast<long>(::getpid()))))
                      .string();
    std::atexit(remove_scratch_dir);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    size_t at = 0;
    fuzz::Chooser chooser;
    chooser.pick = [&](int n) {
        if (at >= size) return 0;
        int value = data[at++];
        if (n > 256 && at < size) value = value * 256 + data[at++];
        return value % n;
    };
    chooser.done = [&] { return at >= size; };
    const std::string script = fuzz::make_key_script(chooser, 60'000);
    const fuzz::EditorFuzzResult result = fuzz::run_editor_script(script, scratch_dir);
    if (!result.failure.empty()) fuzz::fuzz_fail(result.failure + "\n--- script ---\n" + script);
    return 0;
}
