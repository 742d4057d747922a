// platform/headless/runner.cpp -- the runner's command line, its script file, the signals that
// end a run from outside, and the end of the run.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "hw/platform.h"
#include "platform/headless/headless.h"
#include "platform/headless/run_state.h"
#include "platform/stop_signals.h"

namespace headless {
namespace {

constexpr const char* kUsage =
    "usage: fernleaf-spriter-headless [--trace FILE] [--shots DIR] [--view DIR] SCRIPT [FILE...]\n";
constexpr const char* kHelp =
    "usage: fernleaf-spriter-headless [--trace FILE] [--shots DIR] [--view DIR] SCRIPT [FILE...]\n"
    "Runs the editor with no window and no sound on a virtual clock, its keys and mouse from\n"
    "SCRIPT.\n"
    "Each FILE (a picture, a sprite file or a palette file) opens after the intro, in order.\n"
    "\n"
    "  --trace FILE  write what the program did, one event a line, to FILE\n"
    "  --shots DIR   write the pictures of the script's shot commands into DIR (default .)\n"
    "  --view DIR    also write each shot into DIR as the window shows it (RGB)\n"
    "  --help        show this help and exit\n"
    "  --version     show the version and exit\n"
    "\n"
    "Exit status: 0 the program ended itself, 3 the script ran out, 2 a bad script or FILE,\n"
    "1 any other failure.\n";

// The command line read by platform_read_command_line, for platform_open.
Script pending_script;
RunOptions pending_options;

// Only raises the flag, since a handler may interrupt the program at any instruction;
// platform_idle() sees it at the next idle point and stops the run there with status 1.
extern "C" void on_stop_signal(int) {
    stop_requested = 1;
}

// Called with on_stop_signal at open and SIG_DFL at close. The zeroed action carries no
// SA_RESTART, so a blocking system call may return early with EINTR.
void set_stop_signals(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    for (int signal : platform::kStopSignals) sigaction(signal, &action, nullptr);
    // While the run's handler is in place SIGPIPE is ignored, so a write to a closed pipe returns
    // an error instead of killing the process.
    action.sa_handler = handler == SIG_DFL ? SIG_DFL : SIG_IGN;
    sigaction(SIGPIPE, &action, nullptr);
}

// The whole file, or false with errno's reason in `error`.
bool read_file(const std::string& path, std::string& text, std::string& error) {
    FilePtr file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        error = std::strerror(errno);
        return false;
    }
    char buffer[4096];
    for (;;) {
        const std::size_t got = std::fread(buffer, 1, sizeof buffer, file.get());
        text.append(buffer, got);
        // A short read means end of file or an error. A 5000-byte file gives 4096 then 904 bytes;
        // one of exactly 4096 needs a second read that returns 0.
        if (got < sizeof buffer) break;
    }
    // Tells a failed read from a plain end of file; `text` then still holds the part read before
    // the failure.
    if (std::ferror(file.get()) != 0) {
        error = std::strerror(errno);
        return false;
    }
    return true;
}

// Returns the status for the caller to pass on: 1, because 2 is kept for a script that cannot be
// read or parsed.
int usage_error(const char* why) {
    std::fprintf(stderr, "fernleaf-spriter-headless: %s\n%s", why, kUsage);
    return 1;
}

}  // namespace
}  // namespace headless

namespace hw {

const char* platform_program_name() {
    return "fernleaf-spriter-headless";
}

// Returns kStartProgram to go on, or else the exit status. `files` may already have entries when
// an error is returned, but the pending run is set only once the script has parsed.
int platform_read_command_line(int argc, char** argv, std::vector<std::string>& files) {
    using namespace headless;
    RunOptions options;
    std::string script_path;
    bool have_trace = false;
    bool have_shots = false;
    bool have_view = false;
    bool have_script = false;
    bool options_ended = false;
    for (int i = 1; i < argc; ++i) {
        // A null word counts as an empty one; it matches no option and so is taken as the script
        // or a file.
        const std::string_view arg = argv[i] != nullptr ? argv[i] : "";
        if (options_ended) {
            // After "--" every word is the script or a file.
        } else if (arg == "--") {
            // Later words skip the option tests, so a script named "--help" can be given after
            // this, and a second "--" is itself a plain word.
            options_ended = true;
            continue;
        } else if (arg == "--help") {
            std::fputs(kHelp, stdout);
            return 0;
        } else if (arg == "--version") {
            std::printf("fernleaf-spriter-headless %s\n", FERNLEAF_VERSION);
            return 0;
        } else if (arg == "--trace" || arg == "--shots" || arg == "--view") {
            // The flags are needed to spot a repeat, as shots_dir starts out as "." and its value
            // alone cannot show that it was given.
            bool& seen = arg == "--trace" ? have_trace : arg == "--shots" ? have_shots : have_view;
            std::string& value = arg == "--trace"   ? options.trace_path
                                 : arg == "--shots" ? options.shots_dir
                                                    : options.view_dir;
            if (seen) return usage_error("an option is given twice");
            if (i + 1 >= argc || argv[i + 1] == nullptr)
                return usage_error("an option lacks its value");
            seen = true;
            // Takes the next word whatever it looks like: "--trace --view" writes the trace to a
            // file named "--view".
            value = argv[++i];
            if (value.empty()) return usage_error("an option's value is empty");
            continue;
        } else if (arg.size() > 1 && arg[0] == '-') {
            // A lone "-" does not get here; it is an ordinary path.
            return usage_error(("unknown option " + std::string(arg)).c_str());
        }
        // The first plain word is the script and the rest are files, in order; options may stand
        // between them.
        if (!have_script) {
            have_script = true;
            script_path = std::string(arg);
        } else {
            files.emplace_back(arg);
        }
    }
    if (!have_script || script_path.empty()) return usage_error("no script");

    std::string text;
    std::string error;
    if (!read_file(script_path, text, error)) {
        std::fprintf(stderr, "fernleaf-spriter-headless: cannot read the script %s: %s\n",
                     script_path.c_str(), error.c_str());
        return 2;
    }
    Script script;
    if (!parse_script(text, script, error)) {
        std::fprintf(stderr, "fernleaf-spriter-headless: %s: %s\n", script_path.c_str(),
                     error.c_str());
        return 2;
    }
    pending_script = std::move(script);
    pending_options = std::move(options);
    return kStartProgram;
}

int platform_open() {
    using namespace headless;
    // Must come before the handlers are installed: it clears stop_requested, and would wipe out a
    // signal already noted.
    begin_run(pending_script, pending_options);
    if (run.trace_file_failed) return 1;
    set_stop_signals(on_stop_signal);
    return 0;
}

int platform_close() {
    using namespace headless;
    set_stop_signals(SIG_DFL);
    flush_trace_file();
    if (run.trace_file) {
        // release() gives up ownership so the file is closed once, here, where the result can be
        // checked: buffered lines may fail to be written only at the close. An earlier failure is
        // not reported again.
        if (std::fclose(run.trace_file.release()) != 0 && !run.trace_file_failed) {
            std::fprintf(stderr, "fernleaf-spriter-headless: cannot write the trace file %s\n",
                         run.options.trace_path.c_str());
            run.trace_file_failed = true;
        }
    }
    // A run whose trace or standard output could not be kept has failed, however it ended.
    if (std::fflush(stdout) != 0) {
        std::fprintf(stderr, "fernleaf-spriter-headless: cannot write to standard output\n");
        return 1;
    }
    return run.trace_file_failed ? 1 : 0;
}

}  // namespace hw
