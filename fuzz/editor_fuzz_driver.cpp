// fuzz/editor_fuzz_driver.cpp -- the whole-editor fuzzer: builds key scripts from a chooser, runs
// the editor on them tick by tick (the mode loop's switching, with the frame wait between ticks)
// and checks after every tick what must always hold.
#include "fuzz/editor_fuzz_driver.h"

#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "app/mode_loop.h"
#include "app/shell.h"
#include "editor/capture_mode.h"
#include "editor/edit_mode.h"
#include "editor/move.h"
#include "editor/prompts.h"
#include "files/raw_image.h"
#include "fuzz/fuzz_checks.h"
#include "fuzz/sample_files.h"
#include "gfx/canvas.h"
#include "hw/clock.h"
#include "hw/key_names.h"
#include "hw/keyboard.h"
#include "hw/platform.h"
#include "hw/text.h"
#include "hw/video.h"
#include "platform/headless/headless.h"
#include "sprite/frame_table.h"

namespace fuzz {

// Turns a stream of small choices into key-script text, then plays that text against the editor in
// this process and reports the first check that breaks. The script is written blind: no action
// looks at the editor's state, so a key means whatever the mode or prompt it reaches makes of it.
// A run parses the script, refills the scratch folder, changes into it, resets the program's
// state, and only then starts the editor, because start-up reads what those steps prepare. The
// frame table, the settings, the canvases and the key arrays are globals shared by the editor and
// the checks, so one run must end before the next begins. The strings below are searched for in
// the run's trace afterwards, to show which prompts and results the script reached.
const char* const kEditorMessages[] = {
    "Enter file name to save Sprite",
    "Save successfuly!",
    "Can't write sprite!",
    "NULL Frame is exist!",
    "Enter file name to load Sprite",
    "Loading successfuly!",
    "Can't open sprite!",
    "is not a SPRITE file",
    "Enter file name to load picture",
    "Enter file name to Save PALETTE",
    "PALETTE saved!",
    "Enter file name to load PALETTE",
    "PALETTE loaded!",
    "Can't open PALETTE",
    "HELP 1/3",
    "HELP 2/3",
    "HELP 3/3",
    "HELP 4/6",
    "HELP 5/6",
    "Add a New Frame?",
    "Edit NEW Sprite?",
    "DELETE this Frame?",
    "INSERT a New Frame?",
    "Do you want to OVERWRITE?",
    "frame successfuly!",
    "RXY(",
    "NULL\"",
};
// The header declares the array without a bound, so other sources cannot take its size and need
// this count.
const size_t kEditorMessageCount = sizeof kEditorMessages / sizeof kEditorMessages[0];

namespace {

namespace fs = std::filesystem;

// Names typed at the prompts: files of the scratch folder, the files the run saves, and names
// that are no file (missing, a folder, a missing folder, too long, empty, a leading digit 0).
// None leaves the scratch folder.
const char* const kLoadNames[] = {
    "pic.pcx", "full.pcx", "wide.pcx", "spr.spr",     "pal.pal",     "out.spr",
    "out.pal", "junk.bin", "dir",      "missing.spr", "nodir/a.spr", "abcdefghijklmnopqrstuvwxyz",
    "0pal",    "PIC.PCX",  "spr.spr ",
};
// The saves may overwrite spr.spr and pal.pal, which are also load names; fill_scratch_folder
// writes both afresh before each run. "dir" is a folder, "nodir" is never created, and
// "dir/in.spr" is a name inside a folder that exists.
const char* const kSaveNames[] = {
    "out.spr", "out.pal", "dir", "nodir/b.spr", "dir/in.spr", "abcdefghijklmnopqrstuvwxyz",
    "spr.spr", "pal.pal",
};

// Keys of both modes, weighted by how much they do.
struct WeightedKey {
    uint8_t code;
    int weight;
};
namespace scan = hw::scan;
// The weights add up to 98, so Enter, with 8, is about one tap in twelve. The total is summed at
// each pick, so a row can be added or reweighted without touching other code.
const WeightedKey kTapKeys[] = {
    {scan::kLeft, 6},   {scan::kRight, 6},  {scan::kUp, 6},        {scan::kDown, 6},
    {scan::kEnter, 8},  {scan::kEsc, 4},    {scan::kTab, 3},       {scan::kEquals, 3},
    {scan::kMinus, 3},  {scan::kF1, 1},     {scan::kF3, 2},        {scan::kF5, 2},
    {scan::kF6, 2},     {scan::kF8, 2},     {scan::kF10, 4},       {scan::kA, 3},
    {scan::kY, 6},      {scan::kN, 4},      {scan::kPgUp, 3},      {scan::kPgDn, 3},
    {scan::kInsert, 2}, {scan::kDelete, 2}, {scan::kBackspace, 3}, {scan::k1, 1},
    {scan::k2, 1},      {scan::k3, 1},      {scan::k4, 1},         {scan::kS, 1},
    {scan::kL, 1},      {scan::kSpace, 2},  {scan::kX, 1},         {scan::kHome, 1},
    {scan::kF12, 1},    {scan::kG, 1},      {scan::kK, 1},         {scan::kC, 1},
};
// The order matters: the capture action takes Right and Down by their indexes, 1 and 3.
const char* const kArrows[] = {hw::key_name(scan::kLeft), hw::key_name(scan::kRight),
                               hw::key_name(scan::kUp), hw::key_name(scan::kDown)};
// Held while the arrows move what they choose: 1 to 5, and Ctrl (the view).
const char* const kDigits[] = {hw::key_name(scan::k5), hw::key_name(scan::kCtrl),
                               hw::key_name(scan::k1), hw::key_name(scan::k2),
                               hw::key_name(scan::k3), hw::key_name(scan::k4)};

// Draws r below the total and walks the table, taking each weight off until r falls inside one.
// With r = 13, Left leaves 7, Right leaves 1, and 1 is below Up's 6, so Up is chosen.
std::string pick_weighted(Chooser& c) {
    int total = 0;
    for (const auto& k : kTapKeys) total += k.weight;
    int r = c.pick(total);
    for (const auto& k : kTapKeys) {
        if (r < k.weight) return hw::key_name(k.code);
        r -= k.weight;
    }
    // Reached only if pick breaks its promise and returns the total or more.
    return hw::key_name(kTapKeys[0].code);
}

// One to 24 characters from a set of 16; the - 1 keeps the array's closing zero out of the draw.
// The set has no double quote, which would end the script's quoted text early, and no slash.
std::string garbage_name(Chooser& c) {
    static const char kChars[] = "abcxyz019._-ABC ";
    std::string name;
    const int length = 1 + c.pick(24);
    for (int i = 0; i < length; ++i) name += kChars[c.pick(static_cast<int>(sizeof kChars) - 1)];
    return name;
}

// Collects the script's lines and keeps in `ms` an estimate of the time they take, which
// make_key_script compares with its target. Only waits, taps and typing add to it; lines written
// directly, such as "down" and "up", count as no time.
struct ScriptWriter {
    std::string text;
    uint64_t ms = 0;
    void wait(int w) {
        // Callers pass random lengths that may be 0, which write no line. A negative one would
        // wrap to a huge value in the unsigned sum and end the script at once.
        if (w <= 0) return;
        text += "wait " + std::to_string(w) + "\n";
        ms += static_cast<uint64_t>(w);
    }
    void line(const std::string& l) { text += l + "\n"; }
    void tap(const std::string& key, int hold_ms) {
        line("tap " + key + " " + std::to_string(hold_ms));
        ms += static_cast<uint64_t>(hold_ms);
    }
    // The text goes between the quotes as it is, so it must hold no double quote. Each character
    // is counted as 60 ms.
    void type(const std::string& s) {
        line("type \"" + s + "\"");
        ms += 60 * s.size();
    }
};

// A name for the prompt; `likely` (may be null) is the file that the command usually gets.
void typed_name(Chooser& c, ScriptWriter& w, bool for_save, const char* likely = nullptr) {
    // With a likely name, 4 to 7 take it (half the time), 0 gives garbage and 1 to 3 a table name.
    // Without one, 1 to 7 all take a table name.
    const int choice = c.pick(8);
    std::string name;
    if (likely != nullptr && choice >= 4) {
        name = likely;
    } else if (choice == 0) {
        name = garbage_name(c);
    } else if (for_save) {
        name = kSaveNames[c.pick(static_cast<int>(std::size(kSaveNames)))];
    } else {
        name = kLoadNames[c.pick(static_cast<int>(std::size(kLoadNames)))];
    }
    w.type(name);
    if (c.pick(6) == 0) w.tap("Backspace", 40);
    w.tap("Enter", 40 + c.pick(60));
}

}  // namespace

// The opening counts for 560 ms before the first random action. Time and done() are looked at only
// between actions, so the last action is always written whole, with its key releases, and the
// script may run somewhat past virtual_ms.
std::string make_key_script(Chooser& c, uint64_t virtual_ms) {
    ScriptWriter w;
    w.line("# whole-editor fuzz script");
    w.wait(300);
    w.tap("Space", 60);  // ends the intro
    w.wait(200);
    while (w.ms < virtual_ms && !c.done()) {
        // Actions, weighted: 0-5 taps, 6 and 7 held arrows, 8 digits held, 9-11 file commands,
        // 12 a bare name, 13 Alt+N, 14 and 15 answers, 16 any scan code, 17 help, 18 and 19 a
        // whole capture, 20 a pause, 21 and 22 the mouse.
        switch (c.pick(23)) {
            case 0:
            case 1:
            case 2:
            case 3:
            case 4:
            case 5:
                w.tap(pick_weighted(c), 20 + c.pick(150));
                break;
            case 6:
            case 7: {  // an arrow held for a while
                const std::string arrow = kArrows[c.pick(4)];
                w.line("down " + arrow);
                w.wait(50 + c.pick(1500));
                w.line("up " + arrow);
                break;
            }
            case 8: {  // one of 1..5 or Ctrl held while arrows move what it chooses
                const std::string digit = kDigits[c.pick(6)];
                w.line("down " + digit);
                // One to four moves. The keys that go down inside the loop are added to the first
                // one, so several may be held together.
                for (int n = 1 + c.pick(4); n > 0; --n) {
                    const std::string arrow = kArrows[c.pick(4)];
                    if (c.pick(2) == 0) {
                        w.tap(arrow, 30 + c.pick(100));
                    } else {
                        w.line("down " + arrow);
                        w.wait(50 + c.pick(800));
                        w.line("up " + arrow);
                    }
                    if (c.pick(3) == 0) w.line("down " + std::string(kDigits[c.pick(6)]));
                }
                w.wait(c.pick(100));
                // All six are released, since the loop does not record which it pressed; one left
                // down would stay held through the actions that follow.
                for (const char* d : kDigits) w.line("up " + std::string(d));
                break;
            }
            case 9:
            case 10:
            case 11: {  // a file command with a name, then a key for its message
                static const char* const kCommands[] = {"S", "L", "F3", "F5", "F6"};
                static const char* const kLikely[] = {"out.spr", "spr.spr", "full.pcx", "out.pal",
                                                      "pal.pal"};
                // One index serves both tables: 0 is S with out.spr, 3 is F5 with out.pal. These
                // two are the saving commands, hence the test passed to typed_name. The lines
                // after it vary the likely file for L, F3 and F6.
                const int which = c.pick(5);
                const char* likely = kLikely[which];
                if (which == 1)
                    likely = std::array{"spr.spr", "out.spr", "junk.bin", "pic.pcx"}[c.pick(4)];
                if (which == 2 && c.pick(2) == 0) likely = "pic.pcx";
                if (which == 4 && c.pick(2) == 0) likely = "out.pal";
                w.tap(kCommands[which], 30 + c.pick(60));
                w.wait(50 + c.pick(300));
                typed_name(c, w, which == 0 || which == 3, likely);
                w.wait(100 + c.pick(400));
                // One time in four no key follows, so the next action meets whatever is still on
                // the screen.
                if (c.pick(4) != 0) w.tap("Space", 40);
                break;
            }
            case 12:  // a name typed whatever is asking
                typed_name(c, w, c.pick(2) == 0);
                break;
            case 13: {  // Alt+N, then an answer (mostly no: a new sprite throws the frames away)
                // Two times in three nothing is sent, which brings Alt+N down to one action in 69,
                // and its Y to one in 276.
                if (c.pick(3) != 0) break;
                // Alt goes down first and comes up last, so that N is held only while Alt is.
                w.line("down Alt");
                w.line("down N");
                w.wait(30 + c.pick(120));
                w.line("up N");
                w.line("up Alt");
                w.wait(100);
                w.tap(c.pick(4) == 0 ? "Y" : "N", 50);
                break;
            }
            case 14:
            case 15:  // answers for whatever asks
                w.tap(c.pick(3) == 0 ? "N" : "Y", 30 + c.pick(60));
                break;
            case 16: {  // any scan code but Alt, which only Alt+N holds
                // Codes 1 to 127, written by number, which also reaches keys that the weighted
                // table leaves out.
                int code = 1 + c.pick(127);
                if (code == hw::scan::kAlt) code = hw::scan::kSpace;
                w.tap("code:" + std::to_string(code), 20 + c.pick(100));
                break;
            }
            case 17:  // help, paged through or left
                if (c.pick(2) != 0) break;
                w.tap("F1", 50);
                // Zero to three page keys; with none, the script goes on straight after F1.
                for (int n = c.pick(4); n > 0; --n) {
                    w.wait(50 + c.pick(200));
                    w.tap(c.pick(3) == 0 ? "Esc" : "Enter", 50);
                }
                break;
            case 18:
            case 19: {  // a box started, sized, placed and captured (with a yes to overwrite)
                w.tap("Enter", 40);
                const std::string arrow = kArrows[1 + 2 * c.pick(2)];  // Right or Down
                w.line("down " + arrow);
                w.wait(50 + c.pick(600));
                w.line("up " + arrow);
                w.tap("Enter", 40);
                w.wait(c.pick(100));
                w.tap(kArrows[c.pick(4)], 40 + c.pick(300));
                w.tap("Enter", 40);
                w.wait(100 + c.pick(200));
                w.tap("Y", 40);
                w.wait(200);
                w.tap("Space", 40);
                break;
            }
            case 21:
            case 22: {  // a drag of either button (a digit held now and then), a click or the wheel
                // Any position on the 320 x 200 screen, x from 0 to 319 and y from 0 to 199.
                const auto point = [&c] {
                    return std::to_string(c.pick(320)) + " " + std::to_string(c.pick(200));
                };
                if (c.pick(4) == 0) {
                    // From -3 to 3; a turn of 0 is sent too.
                    w.line("wheel " + std::to_string(c.pick(7) - 3));
                    break;
                }
                const char* button = c.pick(3) == 0 ? "right" : "left";
                // Only the first four entries of kDigits can be drawn here: 5, Ctrl, 1 and 2.
                const std::string digit = c.pick(4) == 0 ? kDigits[c.pick(4)] : "";
                if (!digit.empty()) w.line("down " + digit);
                w.line("mouse " + point());
                w.line(std::string("press ") + button);
                // With no moves the press and release fall on the same point, a click; one to
                // three moves make a drag.
                for (int n = c.pick(4); n > 0; --n) {
                    w.wait(c.pick(150));
                    w.line("mouse " + point());
                }
                w.wait(c.pick(100));
                w.line(std::string("release ") + button);
                if (!digit.empty()) w.line("up " + digit);
                break;
            }
            // Only 20 comes here, as every other value has its case.
            default:
                w.wait(100 + c.pick(2000));
                break;
        }
        // A gap of 0 to 119 ms; at 0 the next action follows with no wait between.
        w.wait(c.pick(120));
    }
    return w.text;
}

std::string random_key_script(uint32_t seed, uint64_t virtual_ms) {
    std::mt19937 rng(seed);
    Chooser c;
    // The remainder is taken by hand because the C++ standard fixes the numbers std::mt19937 gives
    // but not how its distributions use them. `done` keeps its default, so only virtual_ms ends
    // such a script.
    c.pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<uint32_t>(n)); };
    return make_key_script(c, virtual_ms);
}

// Called before each run: it rewrites the inputs, which an earlier run may have overwritten, and
// removes what that run saved, so a run does not depend on the one before.
void fill_scratch_folder(const std::string& scratch_dir, uint32_t intro_variant) {
    fs::create_directories(scratch_dir);
    auto write = [&](const std::string& name, const std::vector<uint8_t>& bytes) {
        std::ofstream out(fs::path(scratch_dir) / name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    };
    write("pic.pcx", make_pcx());
    PcxLayout full;
    full.width = 320;
    full.height = 200;
    write("full.pcx", make_pcx(full));
    // Larger than the screen both ways: the view moves over it, G cuts it.
    PcxLayout wide;
    wide.width = 700;
    wide.height = 260;
    write("wide.pcx", make_pcx(wide));
    write("spr.spr", make_two_frame_sprite());
    write("pal.pal", make_palette_file());
    std::vector<uint8_t> junk;
    // Seeded by the whole variant, not its remainder by 4, so the junk differs between runs that
    // get the same kind of intro files and repeats for the same variant.
    std::mt19937 rng(7 + intro_variant);
    for (int i = 0; i < 3000; ++i) junk.push_back(static_cast<uint8_t>(rng()));
    write("junk.bin", junk);
    for (const char* stale : {"out.spr", "out.pal", "failing_script.txt", "dir/in.spr"}) {
        std::error_code ignored;
        // The error code form is used because these files are usually missing, or their folder is.
        fs::remove(fs::path(scratch_dir) / stale, ignored);
    }
    fs::create_directories(fs::path(scratch_dir) / "dir");

    // The intro's files: none, ordinary ones, odd sizes, or junk.
    static const char* const kIntroImages[] = {"dog1.tvn",     "dog2.tvn",   "wal.tvn",
                                               "press.tvn",    "hungry.tvn", "made.tvn",
                                               "director.tvn", "zzz.tvn"};
    const uint32_t variant = intro_variant % 4;
    for (int i = 0; i < 8; ++i) {
        const std::string name = kIntroImages[i];
        std::error_code ignored;
        // Removed first in every variant: variant 0 writes none, and images from an earlier run
        // must not remain.
        fs::remove(fs::path(scratch_dir) / name, ignored);
        // The third argument is the product of the first two: for i = 3, 13 x 12 = 156 = 120 + 36.
        if (variant == 1)
            write(name, make_raw_image(static_cast<int16_t>(10 + i), 12,
                                       120 + 12 * static_cast<size_t>(i)));
        if (variant == 2) {
            static const int16_t kSizes[8][2] = {{32767, 1}, {1, 32767}, {181, 181}, {0, 7},
                                                 {3, 2},     {320, 100}, {7, 0},     {250, 130}};
            // Here the third argument is unrelated to the sizes: the first image gets 0 with 32767
            // x 1, the fifth 3988 with 3 x 2.
            write(name, make_raw_image(kSizes[i][0], kSizes[i][1], static_cast<size_t>(i) * 997));
        }
        // Slices of 5 to 285 bytes, 300 apart; the last ends at 2385, within the 3000 bytes of
        // junk.
        if (variant == 3)
            write(name, std::vector<uint8_t>(junk.begin() + i * 300,
                                             junk.begin() + i * 300 + 5 + i * 40));
    }
    std::error_code ignored;
    fs::remove(fs::path(scratch_dir) / "fernleaf.pcx", ignored);
    PcxLayout large;
    large.width = 400;
    large.height = 230;
    if (variant == 1) write("fernleaf.pcx", make_pcx(full));
    if (variant == 2) write("fernleaf.pcx", make_pcx(large));
    if (variant == 3)
        write("fernleaf.pcx", std::vector<uint8_t>(junk.begin(), junk.begin() + 1000));
}

namespace {

// Both bounds are allowed values. An empty string means no fault, as in the other checks, so
// results can be passed on as they are.
std::string range_fault(const char* name, long value, long low, long high) {
    if (value >= low && value <= high) return {};
    return std::string(name) + " = " + std::to_string(value) + " outside " + std::to_string(low) +
           ".." + std::to_string(high);
}

// Empty when everything that must hold between ticks holds.
std::string tick_fault() {
    // The table comes first, then the settings, canvases and keys; only the first fault found is
    // reported.
    if (std::string f = table_fault(); !f.empty()) return f;
    for (const std::string& f : {
             range_fault("cursor_speed", editor::cursor_speed, 1, 5),
             range_fault("fine_step", editor::fine_step, 0, 1),
             range_fault("show_info", editor::show_info, 0, 1),
             range_fault("bg_color", editor::bg_color, 0, 16),
             range_fault("capture_state", static_cast<long>(editor::capture_state), 0, 2),
             range_fault("blink_phase", editor::blink_phase, 0, 1),
             range_fault("editor_mode", app::editor_mode, 0, 1),
         }) {
        if (!f.empty()) return f;
    }
    // Makes this check fit only for the time between start-up and shutdown, so the callers run it
    // before shut_down.
    if (!gfx::work_canvas || !gfx::background_canvas) return "a canvas is gone while a mode runs";
    for (int code = 0; code < hw::kKeyCount; ++code) {
        if (hw::key_held[static_cast<size_t>(code)] > 1 ||
            hw::key_pressed[static_cast<size_t>(code)] > 1) {
            return "key array entry " + std::to_string(code) + " is neither 0 nor 1";
        }
    }
    return {};
}

struct WorkingFolder {
    // Initialised before the constructor's body runs, so it holds the folder in use before the
    // change.
    fs::path saved = fs::current_path();
    explicit WorkingFolder(const std::string& dir) { fs::current_path(dir); }
    ~WorkingFolder() {
        std::error_code ignored;
        // The error code form keeps a failure from throwing out of the destructor.
        fs::current_path(saved, ignored);
    }
};

}  // namespace

EditorFuzzResult run_editor_script(const std::string& script_text, const std::string& scratch_dir) {
    EditorFuzzResult result;
    headless::Script script;
    std::string error;
    // A script that does not parse returns before the scratch folder or the program's state is
    // touched, and no failing_script.txt is written for it.
    if (!headless::parse_script(script_text, script, error)) {
        result.failure = "the generated script does not parse: " + error;
        return result;
    }
    for (const auto& action : script.actions) {
        if (action.kind == headless::ScriptAction::kKey) ++result.key_events;
    }

    // Must come before WorkingFolder, which needs the folder to exist. The hash ties the intro's
    // files to the script text, so a replay of the same text gets the same ones.
    fill_scratch_folder(scratch_dir, static_cast<uint32_t>(std::hash<std::string>{}(script_text)));
    // Recovery copies of a run the script leaves unfinished stay with its scratch folder and go
    // before the next run, so that no run is offered another's.
    std::error_code no_state;
    fs::remove_all(fs::path(scratch_dir) / "state", no_state);
    // Set before start-up so that the editor finds this run's state folder; the variable stays set
    // in the process after the return.
    setenv("XDG_STATE_HOME", (fs::path(scratch_dir) / "state").c_str(), 1);
    // From here to the return the scratch folder is the current one, so bare names in the script
    // refer to its files. A relative scratch_dir would now resolve inside itself; pass an absolute
    // path.
    WorkingFolder folder(scratch_dir);
    // Runs share one process, so the globals left by the last one are reset before the editor
    // starts.
    app::reset_program_state();
    headless::RunOptions options;
    options.shots_dir = scratch_dir;
    options.grace_us = 2'000'000;
    options.echo_stdout = false;
    headless::begin_run(script, options);

    try {
        app::start_up();
        if (std::string f = tick_fault(); !f.empty()) result.failure = "after start-up: " + f;
        // A fault at start-up skips the modes but still goes through shut_down.
        if (result.failure.empty()) {
            app::mode_loop([&](uint8_t mode, int left) {
                ++result.ticks;
                if (mode == app::kEditMode) ++result.edit_ticks;
                // Checked after the tick has been counted, so the number in the message is that of
                // the tick that broke the rule.
                if (std::string f = tick_fault(); !f.empty()) {
                    result.failure = "after tick " + std::to_string(result.ticks) + " (" +
                                     (mode == app::kCaptureMode ? "capture" : "edit") + " mode, " +
                                     std::to_string(headless::now_us() / 1000) + " ms): " + f;
                    return false;
                }
                // A tick may only say stay, 0 or 1; another value is a failure even when every
                // invariant holds.
                if (left != editor::kStayInMode && left != 0 && left != 1) {
                    result.failure = "a tick returned " + std::to_string(left);
                    return false;
                }
                return true;
            });
        }
        app::shut_down();
        // Also set when the loop was stopped by a failed check, so callers must judge a run by
        // `failure`, not by the status.
        result.exit_status = 0;
    } catch (const hw::ProgramStop& stop) {
        result.exit_status = stop.exit_status;
        // Status 3, the script running out, is the ordinary end of a generated script. The state
        // is checked once more there, before shut_down, as the stop may come in the middle of a
        // tick.
        if (stop.exit_status != 3) {
            result.failure = "the run stopped with status " + std::to_string(stop.exit_status);
        } else if (std::string f = tick_fault(); !f.empty()) {
            result.failure = "where the script ran out: " + f;
        }
        // Shutting down may raise the stop again; it is dropped because the result is already
        // recorded.
        try {
            app::shut_down();
        } catch (const hw::ProgramStop&) {
        }
    } catch (const std::exception& e) {
        result.failure = std::string("exception from the editor: ") + e.what();
    }
    result.virtual_us = headless::now_us();

    const std::string& trace = headless::trace_text();
    for (size_t i = 0; i < kEditorMessageCount; ++i) {
        int n = 0;
        // Counts every place the text occurs, going on one character after each match.
        for (size_t at = trace.find(kEditorMessages[i]); at != std::string::npos;
             at = trace.find(kEditorMessages[i], at + 1)) {
            ++n;
        }
        // Stored even when 0, so the map has an entry for each message and shows those never
        // reached.
        result.messages[kEditorMessages[i]] = n;
    }
    // Written while the scratch folder is still current. fill_scratch_folder removes an older
    // copy, so after a run that got past parsing the file is there only if that run failed.
    if (!result.failure.empty()) {
        std::ofstream out(fs::path(scratch_dir) / "failing_script.txt");
        out << script_text;
    }
    return result;
}

}  // namespace fuzz
