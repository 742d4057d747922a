// platform/sdl/sdl_backend.cpp -- the SDL2 backend's life and idle hook: opening and closing,
// the monotonic clock, key events at idle points, waiting without spinning, and the program's
// standard output.
#include "platform/sdl/sdl_backend.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "hw/close_request.h"
#include "hw/file_queue.h"
#include "hw/keyboard.h"
#include "hw/platform.h"
#include "hw/video.h"
#include "hw/view.h"
#include "platform/sdl/sdl_keys.h"
#include "platform/sdl/sdl_pointer.h"
#include "platform/sdl/sdl_x11_watch.h"
#include "platform/stop_signals.h"

namespace sdl {

namespace {

using Clock = std::chrono::steady_clock;

// The longest single wait of the idle hook, so that signals, a closed window and pending redraws
// are seen within a frame or so even when nothing else happens. Each wake costs the processor,
// so it is no shorter than it needs to be.
constexpr uint64_t kMaxSleepUs = 50'000;
constexpr int kEventWaitMs = 50;

constexpr const char* kHelp =
    "Usage: fernleaf-spriter [OPTIONS] [FILE...]\n"
    "A keyboard-driven 256-colour sprite editor.\n"
    "Each FILE (a picture, a sprite file or a palette file) opens after the intro, in the\n"
    "order given, as F3, L or F6 would open it. Files dropped on the window open the same way.\n"
    "\n"
    "  --exact-colours  show the interface in the exact VGA colours (F12 switches)\n"
    "  --help           show this help and exit\n"
    "  --version        show the version and exit\n"
    "\n"
    "In the editor, F1 shows the keys.\n";

bool opened = false;
Clock::time_point start_time = Clock::now();
// The start of the retrace the last wait for one ended on, once there was one.
bool retrace_seen = false;
uint64_t last_retrace_us = 0;
// The window was closed or a signal came: the next idle point ends the program.
bool stop_asked = false;
volatile std::sig_atomic_t signal_seen = 0;

std::array<struct sigaction, platform::kStopSignals.size()> saved_stop_actions{};
struct sigaction saved_sigpipe {};

// Events of one pass, reused so the idle hook does not allocate.
std::vector<SDL_Event> pending_events;
std::vector<KeyByte> key_bytes;

void on_stop_signal(int) {
    signal_seen = 1;
}

void install_signal_handlers() {
    struct sigaction action {};
    action.sa_handler = on_stop_signal;
    sigemptyset(&action.sa_mask);
    // A second Ctrl+C ends a program that does not reach an idle point.
    action.sa_flags = SA_RESETHAND;
    for (size_t i = 0; i < platform::kStopSignals.size(); ++i) {
        sigaction(platform::kStopSignals[i], &action, &saved_stop_actions[i]);
    }
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, &saved_sigpipe);
}

void restore_signal_handlers() {
    for (size_t i = 0; i < platform::kStopSignals.size(); ++i) {
        sigaction(platform::kStopSignals[i], &saved_stop_actions[i], nullptr);
    }
    sigaction(SIGPIPE, &saved_sigpipe, nullptr);
}

}  // namespace

// Display and sound libraries write their own complaints to standard error while SDL probes for a
// device it may not find; the one line the program prints says what went wrong instead.
int silence_stderr() {
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    const int null_fd = open("/dev/null", O_WRONLY);
    if (saved >= 0 && null_fd >= 0) dup2(null_fd, STDERR_FILENO);
    if (null_fd >= 0) close(null_fd);
    return saved;
}

void restore_stderr(int saved) {
    if (saved < 0) return;
    dup2(saved, STDERR_FILENO);
    close(saved);
}

namespace {

// SDL falls back to drivers that show nothing when no display can be reached; a window nobody
// sees is no window, unless SDL_VIDEODRIVER asked for one of them.
bool invisible_driver(const char* driver) {
    if (driver == nullptr) return true;
    if (std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0) return false;
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    return asked == nullptr || std::strstr(asked, driver) == nullptr;
}

// A file dropped on the window waits for the editor's next tick; SDL gives up its name to us.
void take_dropped_file(SDL_DropEvent& drop) {
    if (drop.file == nullptr) return;
    if (drop.file[0] != 0) hw::queue_file(drop.file);
    SDL_free(drop.file);
    drop.file = nullptr;
}

int cannot_open(const char* reason) {
    std::fprintf(stderr, "fernleaf-spriter: cannot open a window: %s\n", reason);
    SDL_Quit();
    return 1;
}

void handle_window_event(const SDL_WindowEvent& event) {
    switch (event.event) {
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            request_redraw();
            break;
        default:
            break;
    }
}

// Takes every event SDL has, acts on the window's own, and hands the key bytes to the keyboard.
void take_events() {
    SDL_PumpEvents();
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        pending_events.push_back(event);
        switch (event.type) {
            case SDL_QUIT:
                // Unsaved work: the editor asks first, as at Alt+X; a second close ends at once.
                if (hw::close_window_asked()) stop_asked = true;
                break;
            case SDL_SYSWMEVENT:
                note_window_system_event(event);
                break;
            case SDL_WINDOWEVENT:
                handle_window_event(event.window);
                break;
            case SDL_RENDER_TARGETS_RESET:
                request_redraw();
                break;
            case SDL_RENDER_DEVICE_RESET:
                reset_textures();
                break;
            case SDL_KEYDOWN:
                if (event.key.keysym.scancode == SDL_SCANCODE_F11 && event.key.repeat == 0) {
                    toggle_fullscreen();
                }
                break;
            case SDL_DROPFILE:
                take_dropped_file(event.drop);
                break;
            default:
                break;
        }
    }
    key_bytes.clear();
    translate_key_events(pending_events, key_bytes);
    for (const KeyByte& key : key_bytes) hw::deliver_key(key.byte, key.ascii);
    deliver_pointer_events(pending_events, window_picture_rect());
}

void pump_events() {
    pending_events.clear();
    take_events();
    if (signal_seen != 0) {
        signal_seen = 0;
        stop_asked = true;
    }
    // Destroyed by another program: the same end as closing it.
    if (window_gone()) stop_asked = true;
}

void stop_if_asked() {
    if (!stop_asked) return;
    stop_asked = false;
    throw hw::ProgramStop{0, true};
}

// Gives up the processor until `wake_at_us` or for at most 50 ms. Sleeps to the microsecond on
// the steady clock: a whole-millisecond delay would make the frame clock's waits late.
void give_up_processor(uint64_t wake_at_us) {
    if (wake_at_us == hw::kNoWake) {
        SDL_WaitEventTimeout(nullptr, kEventWaitMs);
        return;
    }
    const uint64_t now = hw::platform_now_us();
    if (wake_at_us <= now) return;
    const uint64_t until = std::min(wake_at_us, now + kMaxSleepUs);
    std::this_thread::sleep_until(start_time + std::chrono::microseconds(until));
}

}  // namespace

}  // namespace sdl

namespace hw {

const char* platform_program_name() {
    return "fernleaf-spriter";
}

int platform_read_command_line(int argc, char** argv, std::vector<std::string>& files) {
    // The interface shows in its own colours unless asked for the exact VGA colours.
    reset_view();
    bool options_ended = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i] != nullptr ? argv[i] : "";
        if (!options_ended && arg == "--") {
            options_ended = true;
        } else if (!options_ended && (arg == "--exact-colours" || arg == "--exact-colors")) {
            interface_colours = false;
        } else if (!options_ended && arg == "--help") {
            std::fputs(sdl::kHelp, stdout);
            return 0;
        } else if (!options_ended && arg == "--version") {
            std::printf("fernleaf-spriter %s\n", FERNLEAF_VERSION);
            return 0;
        } else if (!options_ended && arg.size() > 1 && arg[0] == '-') {
            std::fprintf(stderr,
                         "fernleaf-spriter: unknown option %s (try fernleaf-spriter --help)\n",
                         std::string(arg).c_str());
            return 2;
        } else {
            files.emplace_back(arg);
        }
    }
    return kStartProgram;
}

int platform_open() {
    sdl::start_time = sdl::Clock::now();
    sdl::stop_asked = false;
    sdl::signal_seen = 0;
    sdl::retrace_seen = false;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    const int saved_stderr = sdl::silence_stderr();
    // No SDL timers are used, so no timer thread is started.
    const int init_status = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    sdl::restore_stderr(saved_stderr);
    if (init_status != 0) return sdl::cannot_open(SDL_GetError());
    if (sdl::invisible_driver(SDL_GetCurrentVideoDriver())) {
        return sdl::cannot_open("no display found (is DISPLAY or WAYLAND_DISPLAY set?)");
    }
    std::string error;
    if (!sdl::open_display(error)) return sdl::cannot_open(error.c_str());
    sdl::open_audio();
    SDL_StartTextInput();
    sdl::install_signal_handlers();
    sdl::pending_events.reserve(256);
    sdl::key_bytes.reserve(256);
    sdl::opened = true;
    sdl::refresh_display(platform_now_us());
    return 0;
}

int platform_close() {
    if (!sdl::opened) return 0;
    sdl::opened = false;
    sdl::restore_signal_handlers();
    SDL_StopTextInput();
    sdl::close_audio();
    sdl::close_display();
    sdl::settle_window_errors();
    SDL_Quit();
    sdl::stop_watching_window();
    return 0;
}

uint64_t platform_now_us() {
    const auto elapsed = sdl::Clock::now() - sdl::start_time;
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count());
}

// The window has no retrace of its own: it takes a new picture at most 70 times a second. So its
// retrace begins a period after the last one a wait ended on, or at once when that is past: an
// editor frame (46.875 ms) never waits for it, and a loop that waits for every retrace still
// runs at 70 Hz.
uint64_t platform_retrace_start(uint64_t now, bool going_on_will_do) {
    if (sdl::retrace_seen) {
        if (going_on_will_do && now < sdl::last_retrace_us + kRetraceLengthUs) return now;
        now = std::max(now, sdl::last_retrace_us + kRetracePeriodUs);
    }
    sdl::retrace_seen = true;
    sdl::last_retrace_us = now;
    return now;
}

void platform_idle(uint64_t wake_at_us) {
    if (!sdl::opened) return;
    const uint64_t now = platform_now_us();
    // A change held back by the 70 Hz limit is drawn as soon as the limit allows.
    const uint64_t redraw_at = sdl::refresh_display(now);
    sdl::idle_audio(now);
    sdl::give_up_processor(std::min(wake_at_us, redraw_at));
    // Events are taken once a pass, after the wait: the program looks at keys only when a wait
    // has ended, and every look at the window system costs processor time while idle.
    sdl::pump_events();
    sdl::stop_if_asked();
}

// The window compares display memory, the DAC and the mode at every idle point, so these notes
// need do nothing here.
void platform_video_mode(uint16_t /*mode*/) {}
void platform_palette_loaded() {}
void platform_presented() {}
void platform_text(int /*col*/, int /*row*/, std::string_view /*text*/) {}

// A save is on the disk once it is written; a load's outcome is on the screen.
bool platform_keep_saved_file(const char* /*path*/) {
    return true;
}
void platform_file_opened(const char* /*path*/, FileOutcome /*outcome*/) {}

void platform_set_title(const std::string& title) {
    if (SDL_Window* window = sdl::display_window()) SDL_SetWindowTitle(window, title.c_str());
}

void platform_stdout(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

}  // namespace hw
