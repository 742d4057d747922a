// platform/headless/trace.cpp -- the trace: one line for each thing the program did that a person
// would see or hear, stamped with the virtual time in milliseconds.
#include <cinttypes>
#include <cstdio>
#include <string>
#include <string_view>

#include "hw/platform.h"
#include "platform/headless/run_state.h"

namespace headless {

// The result is printable ASCII with no bare quote or line break, so quoted text stays on one
// trace line. Backslashes are doubled to keep them distinct from the escapes added here.
std::string escape_trace_text(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        // Where char is signed, 0xE9 would be negative and widen to FFFFFFE9, too long for the hex
        // buffer.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n') {
            escaped += "\\n";
        } else if (c == '"') {
            escaped += "\\\"";
        } else if (c == '\\') {
            escaped += "\\\\";
        } else if (byte < 32 || byte > 126) {
            // Four characters and the terminator: byte 7 becomes \x07.
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned>(byte));
            escaped += hex;
        } else {
            escaped += c;
        }
    }
    return escaped;
}

void write_trace_line(std::string_view event) {
    char stamp[32];
    // The remainder is padded to three digits: 5007 us gives "5.007 ", not "5.7 ".
    std::snprintf(stamp, sizeof stamp, "%" PRIu64 ".%03" PRIu64 " ", run.now_us / 1000,
                  run.now_us % 1000);
    std::string line = stamp;
    line += event;
    line += '\n';
    // Kept in memory first, so a failing file loses nothing from trace_text().
    run.trace += line;
    if (run.trace_file &&
        std::fwrite(line.data(), 1, line.size(), run.trace_file.get()) != line.size()) {
        // Only the first failure is reported; later lines are still tried.
        if (!run.trace_file_failed) {
            std::fprintf(stderr, "fernleaf-spriter-headless: cannot write the trace file %s\n",
                         run.options.trace_path.c_str());
        }
        run.trace_file_failed = true;
    }
}

void flush_trace_file() {
    // Buffered output may fail only here, after fwrite succeeded; the shared flag keeps it to one
    // message.
    if (run.trace_file && std::fflush(run.trace_file.get()) != 0 && !run.trace_file_failed) {
        std::fprintf(stderr, "fernleaf-spriter-headless: cannot write the trace file %s\n",
                     run.options.trace_path.c_str());
        run.trace_file_failed = true;
    }
}

// A reference to the live trace, which later events extend.
const std::string& trace_text() {
    return run.trace;
}

}  // namespace headless

namespace hw {

void platform_video_mode(uint16_t mode) {
    headless::write_trace_line("mode " + std::to_string(mode));
}

void platform_palette_loaded() {
    headless::write_trace_line("palette");
}

void platform_presented() {
    headless::write_trace_line("present");
}

void platform_text(int col, int row, std::string_view text) {
    headless::write_trace_line("text " + std::to_string(col) + " " + std::to_string(row) + " \"" +
                               headless::escape_trace_text(text) + "\"");
}

void platform_tone(uint16_t hz) {
    headless::write_trace_line(hz == 0 ? std::string("tone off") : "tone " + std::to_string(hz));
}

}  // namespace hw
