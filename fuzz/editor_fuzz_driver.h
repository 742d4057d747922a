// fuzz/editor_fuzz_driver.h -- the whole-editor fuzzer: streams of key events (held keys, taps,
// typed file names) drive the editor in process on the headless backend, tick by tick, with the
// frame table's invariants and the editor's settings checked after every tick. A run is fixed by
// its seed (or its script), so a failure replays exactly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace fuzz {

// Where the stream's choices come from: `pick(n)` gives 0 .. n-1; `done()` ends the stream early.
struct Chooser {
    std::function<int(int)> pick;
    std::function<bool()> done = [] { return false; };
};

// A key script (the headless runner's language) of about `virtual_ms` milliseconds.
std::string make_key_script(Chooser& chooser, uint64_t virtual_ms);
// The same from a std::mt19937 seeded with `seed`.
std::string random_key_script(uint32_t seed, uint64_t virtual_ms);

struct EditorFuzzResult {
    std::string failure;      // empty when every check held after every tick
    uint64_t ticks = 0;       // mode ticks run
    uint64_t edit_ticks = 0;  // of which in edit mode
    uint64_t key_events = 0;  // key downs and ups in the script
    uint64_t virtual_us = 0;  // virtual time the run lasted
    int exit_status = 0;      // 0 ended by Alt+X, 3 the script ran out (as the runner says)
    // How often each of the editor's prompts and result messages showed.
    std::map<std::string, int> messages;
};

// Fills `scratch_dir` (created when missing) with the files that typed names refer to: a PCX
// picture, a full-screen one, a sprite file, a palette, junk, a folder; and, by `intro_variant`,
// no intro files, ordinary ones, images of odd sizes or junk.
void fill_scratch_folder(const std::string& scratch_dir, uint32_t intro_variant);

// Runs the whole editor (start-up with the intro, both modes, shutdown) in `scratch_dir` as its
// current folder on `script`, checking after every tick. The intro's files are chosen from a hash
// of the script. The working folder is restored after.
// On a failure the script is written to scratch_dir/failing_script.txt for the runner to replay.
EditorFuzzResult run_editor_script(const std::string& script, const std::string& scratch_dir);

// The prompts and messages counted in EditorFuzzResult::messages.
extern const char* const kEditorMessages[];
extern const size_t kEditorMessageCount;

}  // namespace fuzz
