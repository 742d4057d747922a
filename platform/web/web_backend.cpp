// platform/web/web_backend.cpp -- the web backend's life and idle hook: the page's monotonic
// clock, key and pointer events at idle points, and waiting by handing the processor back to the
// browser (ASYNCIFY unwinds the program's stack into a promise that a timer or an event settles).
#include <emscripten.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "hw/close_request.h"
#include "hw/file_queue.h"
#include "hw/keyboard.h"
#include "hw/platform.h"
#include "hw/pointer.h"
#include "hw/video.h"
#include "hw/view.h"
#include "platform/web/web_keys.h"
#include "platform/web/web_page.h"

// The page's clock in milliseconds, monotonic, with fractions (performance.now()).
EM_JS(double, web_clock_ms, (), { return performance.now(); });

// Takes the oldest key event the page queued: its code and key into the buffers; returns 0 when
// there is none, else 1 | 2 for a key going down | 4 with Ctrl held.
EM_JS(int, web_take_key, (char* code, int code_size, char* key, int key_size),
      { return Module.fernleafPage.takeKey(code, code_size, key, key_size); });

// Takes the oldest pointer event the page queued: 0 when there is none, else 1 a move, 2 a button
// down, 3 a button up, 4 the wheel; values[0..1] the screen pixel, values[2] the button (0 left,
// 1 right) or the wheel's steps.
EM_JS(int, web_take_pointer, (int* values), { return Module.fernleafPage.takePointer(values); });

// Takes the oldest file the page put into the editor's folder (opened or dropped on the canvas):
// its name into the buffer; returns 0 when there is none.
EM_JS(int, web_take_drop, (char* name, int name_size),
      { return Module.fernleafPage.takeDrop(name, name_size); });

// Resolves after `ms` milliseconds, or sooner when the page has a key event or a file for the
// program.
EM_ASYNC_JS(void, web_wait, (double ms), { await Module.fernleafPage.wait(ms); });

// Offers the file just saved as a download and keeps it in the browser: 1 once kept, 0 when the
// browser refused it or did not answer in time.
EM_ASYNC_JS(int, web_keep_saved_file, (const char* path),
            { return await Module.fernleafPage.keepSavedFile(UTF8ToString(path)); });
EM_JS(void, web_file_opened, (const char* path, int outcome, const char* said),
      { Module.fernleafPage.fileOpened(UTF8ToString(path), outcome, UTF8ToString(said)); });

EM_JS(void, web_opened, (), { Module.fernleafPage.opened(); });
EM_JS(void, web_ended, (), { Module.fernleafPage.ended(); });
EM_JS(void, web_set_title, (const char* title, int unsaved),
      { Module.fernleafPage.setTitle(UTF8ToString(title), Boolean(unsaved)); });
EM_JS(void, web_stdout, (const char* text, int length),
      { Module.fernleafPage.stdout(HEAPU8.slice(text, text + length)); });

// The editor's current palette (768 six-bit values, as F5 saves it), for the page's exports.
extern "C" EMSCRIPTEN_KEEPALIVE const uint8_t* web_current_palette() {
    return hw::current_palette.data();
}

namespace web {

namespace {

// The longest wait for nothing in particular: a key event ends it at once anyway.
constexpr double kIdleWaitMs = 1000.0;
// A change of the display waits at most this long to be shown.
constexpr double kRedrawWaitMs = 5.0;
// A loop whose wake time has passed still hands the page its turn this often, so that the page
// never stops answering.
constexpr uint64_t kLongestBusyUs = 16'000;

bool opened = false;
std::string last_text;
double start_ms = 0.0;
uint64_t last_yield_us = 0;
KeyTranslator keys;

void deliver_keys() {
    char code[32];
    char key[32];
    for (;;) {
        const int flags = web_take_key(code, sizeof code, key, sizeof key);
        if (flags == 0) return;
        const KeyByte translated = keys.translate(code, key, (flags & 2) != 0, (flags & 4) != 0);
        if (translated.byte != 0) hw::deliver_key(translated.byte, translated.ascii);
    }
}

void deliver_pointer() {
    int values[3] = {0, 0, 0};
    for (;;) {
        const int kind = web_take_pointer(values);
        if (kind == 0) return;
        hw::deliver_pointer_move(values[0], values[1]);
        const hw::Button which = values[2] == 0 ? hw::Button::kLeft : hw::Button::kRight;
        if (kind == 2 || kind == 3) hw::deliver_button(which, kind == 2);
        if (kind == 4) hw::deliver_wheel(values[2]);
    }
}

// Files the page put into the folder open as a file dropped on the window does.
void deliver_drops() {
    char name[256];
    while (web_take_drop(name, sizeof name) != 0) {
        if (name[0] != '\0') hw::queue_file(name);
    }
}

void deliver_events() {
    deliver_keys();
    deliver_pointer();
    deliver_drops();
}

}  // namespace

}  // namespace web

namespace hw {

const char* platform_program_name() {
    return "fernleaf-spriter";
}

// The page passes --exact-colours when its address asks for the exact VGA colours; any other
// words it gives are files to open after the intro.
int platform_read_command_line(int argc, char** argv, std::vector<std::string>& files) {
    reset_view();
    for (int i = 1; i < argc; ++i) {
        if (argv[i] == nullptr) continue;
        const std::string_view arg = argv[i];
        if (arg == "--exact-colours" || arg == "--exact-colors") {
            interface_colours = false;
        } else {
            files.emplace_back(arg);
        }
    }
    return kStartProgram;
}

int platform_open() {
    // Emscripten's C library starts with a file mode mask of 0777, under which a new file could
    // not even be read back; a desktop session's usual mask is 022.
    umask(022);
    web::start_ms = web_clock_ms();
    web::last_yield_us = 0;
    web::keys.reset();
    web::opened = true;
    web::request_redraw();
    web_opened();
    return 0;
}

int platform_close() {
    if (!web::opened) return 0;
    web::opened = false;
    platform_tone(0);
    web_ended();
    return 0;
}

uint64_t platform_now_us() {
    const double elapsed_ms = web_clock_ms() - web::start_ms;
    return elapsed_ms <= 0.0 ? 0 : static_cast<uint64_t>(elapsed_ms * 1000.0);
}

uint64_t platform_retrace_start(uint64_t now, bool going_on_will_do) {
    return vga_retrace_start(now, going_on_will_do);
}

void platform_idle(uint64_t wake_at_us) {
    if (!web::opened) return;
    web::deliver_events();
    uint64_t now = platform_now_us();
    const bool redraw_pending = web::refresh_display(now);
    double wait_ms = web::kIdleWaitMs;
    if (wake_at_us != kNoWake) {
        if (wake_at_us <= now) {
            if (now - web::last_yield_us < web::kLongestBusyUs) return;
            wait_ms = 0.0;
        } else {
            wait_ms = std::min(web::kIdleWaitMs, static_cast<double>(wake_at_us - now) / 1000.0);
        }
    }
    if (redraw_pending) wait_ms = std::min(wait_ms, web::kRedrawWaitMs);
    web_wait(wait_ms);
    now = platform_now_us();
    web::last_yield_us = now;
    // What arrived during the wait reaches the program now rather than a pass later.
    web::deliver_events();
    web::refresh_display(now);
}

// The canvas compares display memory, the DAC and the mode at every idle point, so these notes
// need do nothing here.
void platform_video_mode(uint16_t /*mode*/) {}
void platform_palette_loaded() {}
void platform_presented() {}
// The last line the editor printed: a load's message, which the page repeats under the canvas.
void platform_text(int /*col*/, int /*row*/, std::string_view text) {
    web::last_text.assign(text);
}

bool platform_keep_saved_file(const char* path) {
    return web_keep_saved_file(path) != 0;
}

void platform_file_opened(const char* path, FileOutcome outcome) {
    const int code = outcome == FileOutcome::kLoaded ? 0 : outcome == FileOutcome::kReduced ? 1 : 2;
    web_file_opened(path, code, outcome == FileOutcome::kLoaded ? "" : web::last_text.c_str());
}

void platform_set_title(const std::string& title) {
    web_set_title(title.c_str(), hw::close_asks_first ? 1 : 0);
}

void platform_stdout(std::string_view text) {
    web_stdout(text.data(), static_cast<int>(text.size()));
}

}  // namespace hw
