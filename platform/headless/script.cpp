// platform/headless/script.cpp -- reads a script: one command a line, turned into key bytes,
// pointer events, drops and shots at virtual times.
#include <cctype>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "hw/key_names.h"
#include "hw/keyboard.h"
#include "hw/pixels.h"
#include "platform/headless/headless.h"

namespace headless {
namespace {

// A script's times are bounded so that no sum of them can overflow.
constexpr uint64_t kMaxScriptUs = uint64_t{1} << 60;
constexpr uint64_t kDefaultTapMs = 100;
constexpr uint64_t kTypeHalfUs = 30'000;  // a typed character is down 30 ms, then up 30 ms

std::string lower(std::string_view text) {
    std::string out(text);
    // tolower is undefined for negative values other than EOF, and plain char may be signed, so
    // each byte goes through unsigned char first.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Newline is missing because parse_script has already cut the text there. Carriage return counts
// as space, so lines ending in CR LF parse like the rest.
bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// The most wheel steps one line may turn, either way.
constexpr uint64_t kMostWheelSteps = 1000;

// A whole number of decimal digits, at most `max`.
bool parse_number(std::string_view text, uint64_t max, uint64_t& value) {
    if (text.empty()) return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        const auto digit = static_cast<uint64_t>(c - '0');
        // Tests value * 10 + digit against max before computing it, so nothing overflows. With max
        // 319, "319" passes at its last digit because 31 is not above (319 - 9) / 10 = 31, while
        // "320" fails because 32 is above 31. The subtraction is unsigned, so max must be 9 or
        // more.
        if (value > (max - digit) / 10) return false;
        value = value * 10 + digit;
    }
    return true;
}

// Takes a key's name or "code:" and a number, in either case of letters. The code stays within 0
// to 127 because callers set bit 7 to mark a release. On failure code is left alone and error
// quotes the word as it was written.
bool parse_key(std::string_view word, uint8_t& code, std::string& error) {
    const std::string name = lower(word);
    if (name.rfind("code:", 0) == 0) {
        std::string_view number = std::string_view(name).substr(5);
        uint64_t value = 0;
        bool ok = false;
        // A bare "0x" has no digits after it, so it falls to the decimal branch and fails there on
        // the x.
        if (number.size() > 2 && number[0] == '0' && number[1] == 'x') {
            // Eight hex digits fit in 32 bits, so the sum below cannot overflow before the range
            // check sees it. "0x1e" gives 1, then 1 * 16 + 14 = 30.
            ok = number.size() <= 2 + 8;
            for (char c : number.substr(2)) {
                const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
                if (!hex) ok = false;
                if (ok)
                    value = value * 16 + static_cast<uint64_t>(c <= '9' ? c - '0' : c - 'a' + 10);
            }
        } else {
            // The limit here just bounds the number; the test against 127 below sets the real
            // range for both notations.
            ok = parse_number(number, 1'000'000, value);
        }
        if (!ok || value > 127) {
            error = "bad scan code \"" + std::string(word) + "\" (0 to 127, decimal or 0x hex)";
            return false;
        }
        code = static_cast<uint8_t>(value);
        return true;
    }
    if (const auto named = hw::key_code(name)) {
        code = *named;
        return true;
    }
    error = "unknown key \"" + std::string(word) + "\"";
    return false;
}

// The text between the quotes of `type "..."` or `drop "..."`, with its escapes undone; `rest`
// is what follows the closing quote.
bool parse_quoted(std::string_view text, const std::string& command, std::string& out,
                  std::string_view& rest, std::string& error) {
    // The caller has to strip leading spaces, as the quote must be the very first character. Text
    // is appended to out, which should start empty and may hold a partial text after a failure.
    if (text.empty() || text[0] != '"') {
        error = command + " needs its text in double quotes";
        return false;
    }
    for (std::size_t i = 1; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            rest = text.substr(i + 1);
            return true;
        }
        if (c == '\\') {
            if (i + 1 < text.size() && (text[i + 1] == '"' || text[i + 1] == '\\')) {
                // Stepping i past the escaped character keeps an escaped quote from ending the
                // text: a\"b in the script becomes a"b.
                out += text[++i];
                continue;
            }
            error = "unknown escape in " + command + " (only \\\" and \\\\)";
            return false;
        }
        // As a signed char, a UTF-8 byte of 128 or more would compare as negative and be refused
        // as a control character.
        const auto byte = static_cast<unsigned char>(c);
        // A typed text is what a US keyboard types; a file name may be any UTF-8 beside.
        const bool allowed = byte >= 32 && (byte <= 126 || (byte >= 128 && command == "drop"));
        if (!allowed) {
            error = command + (command == "drop" ? " takes no control characters"
                                                 : " takes printable ASCII only");
            return false;
        }
        out += c;
    }
    error = command + "'s text has no closing quote";
    return false;
}

// The words are views into text, not copies, so they are valid no longer than the script text
// itself.
std::vector<std::string_view> split_words(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && is_space(text[i])) ++i;
        const std::size_t start = i;
        while (i < text.size() && !is_space(text[i])) ++i;
        if (i > start) words.push_back(text.substr(start, i - start));
    }
    return words;
}

// The script being filled and its virtual clock. Each action is stamped with the clock as it
// stands and wait can only move it forward, so actions are stored in time order, and those sharing
// a time keep the order they were added in.
struct Builder {
    Script& script;
    uint64_t now_us = 0;

    void key(uint8_t byte) { script.actions.push_back({ScriptAction::kKey, now_us, byte, {}}); }
    bool wait(uint64_t us, std::string& error) {
        // now_us never passes kMaxScriptUs, so this subtraction cannot wrap, whereas now_us + us
        // might for a huge us.
        if (us > kMaxScriptUs - now_us) {
            error = "the script's time goes too far";
            return false;
        }
        now_us += us;
        return true;
    }
};

bool parse_ms(std::string_view word, uint64_t& us, std::string& error) {
    uint64_t ms = 0;
    // Dividing the limit by 1000 here keeps the multiplication below within kMaxScriptUs.
    if (!parse_number(word, kMaxScriptUs / 1000, ms)) {
        error = "bad time \"" + std::string(word) + "\" (whole milliseconds, 0 or more)";
        return false;
    }
    us = ms * 1000;
    return true;
}

// Parses one line and adds its actions at the builder's clock. A line that fails may already have
// added some, as when a typed text runs past the time limit, so the caller must discard the script
// on false.
bool parse_line(std::string_view line, Builder& build, std::string& error) {
    std::size_t start = 0;
    while (start < line.size() && is_space(line[start])) ++start;
    std::size_t end = start;
    while (end < line.size() && !is_space(line[end]) && line[end] != '#') ++end;
    const std::string command = lower(line.substr(start, end - start));
    std::string_view rest = line.substr(end);

    // Handled ahead of the other commands because a # inside the quotes is text: in type "a#b" #
    // note, the comment may be looked for only after the closing quote.
    if (command == "type" || command == "drop") {
        while (!rest.empty() && is_space(rest.front())) rest.remove_prefix(1);
        std::string text;
        std::string_view after;
        if (!parse_quoted(rest, command, text, after, error)) return false;
        const auto tail = split_words(after.substr(0, after.find('#')));
        if (!tail.empty()) {
            error = "unexpected \"" + std::string(tail.front()) + "\" after " + command + "'s text";
            return false;
        }
        if (command == "drop") {
            if (text.empty()) {
                error = "drop needs a file name";
                return false;
            }
            build.script.actions.push_back({ScriptAction::kDrop, build.now_us, 0, text});
            return true;
        }
        for (char c : text) {
            // Every printable character has a key; parse_quoted let no other through.
            const hw::TypedKey key = hw::typing_key(c).value_or(hw::TypedKey{});
            // Shift goes down before its key and comes up after it, all within the character's own
            // time. Typing "A" from time 0 puts both presses at 0 and both releases at 30,000 us,
            // and the next character starts at 60,000 us.
            if (key.shift) build.key(hw::scan::kLShift);
            build.key(key.code);
            if (!build.wait(kTypeHalfUs, error)) return false;
            build.key(static_cast<uint8_t>(key.code | 0x80));
            if (key.shift) build.key(hw::scan::kLShift | 0x80);
            if (!build.wait(kTypeHalfUs, error)) return false;
        }
        return true;
    }

    const auto words = split_words(rest.substr(0, rest.find('#')));
    // Must succeed before words is indexed, which is why the commands below test it first and rely
    // on short-circuit evaluation.
    auto want_args = [&](std::size_t least, std::size_t most) {
        if (words.size() < least) {
            error = command + " needs " + (least == 1 ? "an argument" : "more arguments");
            return false;
        }
        if (words.size() > most) {
            error = "unexpected \"" + std::string(words[most]) + "\" after " + command;
            return false;
        }
        return true;
    };

    // A blank line or one holding just a comment ends up here and adds nothing.
    if (command.empty()) return want_args(0, 0);
    if (command == "wait") {
        uint64_t us = 0;
        return want_args(1, 1) && parse_ms(words[0], us, error) && build.wait(us, error);
    }
    if (command == "down" || command == "up") {
        uint8_t code = 0;
        if (!want_args(1, 1) || !parse_key(words[0], code, error)) return false;
        build.key(command == "down" ? code : static_cast<uint8_t>(code | 0x80));
        return true;
    }
    if (command == "tap") {
        uint8_t code = 0;
        // Without a second argument the key is held for the default time. The clock stops at the
        // release, so a command on the next line happens at that same moment unless a wait comes
        // between.
        uint64_t us = kDefaultTapMs * 1000;
        if (!want_args(1, 2) || !parse_key(words[0], code, error)) return false;
        if (words.size() == 2 && !parse_ms(words[1], us, error)) return false;
        build.key(code);
        if (!build.wait(us, error)) return false;
        build.key(static_cast<uint8_t>(code | 0x80));
        return true;
    }
    if (command == "mouse") {
        uint64_t x = 0;
        uint64_t y = 0;
        if (!want_args(2, 2)) return false;
        if (!parse_number(words[0], hw::kLastColumn, x) ||
            !parse_number(words[1], hw::kLastRow, y)) {
            error = "bad position \"" + std::string(words[0]) + " " + std::string(words[1]) +
                    "\" (x 0 to 319, y 0 to 199)";
            return false;
        }
        ScriptAction action{ScriptAction::kMouse, build.now_us, 0, {}};
        action.x = static_cast<int>(x);
        action.y = static_cast<int>(y);
        build.script.actions.push_back(action);
        return true;
    }
    if (command == "press" || command == "release") {
        if (!want_args(0, 1)) return false;
        const std::string which = words.empty() ? std::string("left") : lower(words[0]);
        if (which != "left" && which != "right") {
            error = "unknown button \"" + std::string(words[0]) + "\" (left or right)";
            return false;
        }
        // The byte holds the button, 0 for left and 1 for right; x holds 1 for a press and 0 for a
        // release.
        ScriptAction action{
            ScriptAction::kButton, build.now_us, static_cast<uint8_t>(which == "left" ? 0 : 1), {}};
        action.x = command == "press" ? 1 : 0;
        build.script.actions.push_back(action);
        return true;
    }
    if (command == "wheel") {
        if (!want_args(1, 1)) return false;
        std::string_view digits = words[0];
        const bool negative = !digits.empty() && digits[0] == '-';
        // One sign at most is removed, so "--5" and a lone "-" are refused by parse_number, which
        // takes digits and nothing else.
        if (!digits.empty() && (digits[0] == '-' || digits[0] == '+')) digits.remove_prefix(1);
        uint64_t steps = 0;
        if (!parse_number(digits, kMostWheelSteps, steps)) {
            error = "bad wheel steps \"" + std::string(words[0]) + "\" (-1000 to 1000)";
            return false;
        }
        ScriptAction action{ScriptAction::kWheel, build.now_us, 0, {}};
        action.x = negative ? -static_cast<int>(steps) : static_cast<int>(steps);
        build.script.actions.push_back(action);
        return true;
    }
    if (command == "shot") {
        if (!want_args(1, 1)) return false;
        build.script.actions.push_back(
            {ScriptAction::kShot, build.now_us, 0, std::string(words[0])});
        return true;
    }
    error = "unknown command \"" + std::string(line.substr(start, end - start)) + "\"";
    return false;
}

}  // namespace

// Builds into a local script and hands it over once every line has parsed, so on failure the
// caller's script is unchanged and error names the first bad line, counting from 1.
bool parse_script(std::string_view text, Script& script, std::string& error) {
    Script parsed;
    Builder build{parsed};
    std::size_t line_number = 0;
    while (!text.empty()) {
        ++line_number;
        const std::size_t newline = text.find('\n');
        const std::string_view line = text.substr(0, newline);
        // Without a newline the rest of the text was the last line, and emptying it ends the loop.
        // A newline at the very end does not start another line.
        text = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);
        std::string why;
        if (!parse_line(line, build, why)) {
            error = "line " + std::to_string(line_number) + ": " + why;
            return false;
        }
    }
    // The clock after the last line, so a closing wait lengthens the script although it adds no
    // action.
    parsed.end_us = build.now_us;
    script = std::move(parsed);
    return true;
}

}  // namespace headless
