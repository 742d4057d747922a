// tools/sprite_tool/args.cpp -- command-line parsing shared by the commands.
#include "tools/sprite_tool/args.h"

#include <algorithm>
#include <cstdlib>

#include "tools/sprite_tool/tool.h"

namespace sprite_tool {
namespace {

// Sorts a command line into positional arguments, flags and named values, which commands then
// query by name. parse_args walks the arguments once and checks names against the lists its caller
// passes; option, has_flag and int_option read the result, where a missing option yields nullopt,
// false or the fallback rather than a failure. Required options stay the caller's business, and
// callers test `help` before expect_positional so that a bare --help is not refused.
bool listed(const std::vector<std::string>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

ParsedArgs parse_args(const std::vector<std::string>& args, std::string_view command,
                      const std::vector<std::string>& valued,
                      const std::vector<std::string>& flag_names) {
    ParsedArgs parsed;
    const std::string see =
        " (see " + std::string(kToolName) + " " + std::string(command) + " --help)";
    bool options_done = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A single dash does not start an option, so "-" and "-x" are positional, as is everything
        // after a bare "--".
        if (options_done || arg.size() < 2 || arg.compare(0, 2, "--") != 0) {
            parsed.positional.push_back(arg);
            continue;
        }
        if (arg == "--") {
            options_done = true;
            continue;
        }
        // Only noted here; parsing goes on, so a wrong option elsewhere on the line still fails.
        if (arg == "--help") {
            parsed.help = true;
            continue;
        }
        std::string name = arg.substr(2);
        std::optional<std::string> value;
        // Splits at the first '=', so "--out=a=b" gives out the value "a=b". "--out=" gives an
        // empty value, which counts as given.
        if (const size_t eq = name.find('='); eq != std::string::npos) {
            value = name.substr(eq + 1);
            name.resize(eq);
        }
        if (listed(flag_names, name)) {
            if (value) fail_usage("--" + name + " takes no value" + see);
            parsed.flags.push_back(name);
            continue;
        }
        if (!listed(valued, name)) fail_usage("unknown option --" + name + see);
        // The next argument is taken whatever it looks like: "--out --json" sets out to "--json".
        if (!value) {
            if (i + 1 >= args.size()) fail_usage("--" + name + " needs a value" + see);
            value = args[++i];
        }
        // With repeats refused, the first match found by option() is the only one.
        for (const auto& [given, unused] : parsed.options) {
            if (given == name) fail_usage("--" + name + " given twice" + see);
        }
        parsed.options.emplace_back(name, *value);
    }
    return parsed;
}

std::optional<std::string> option(const ParsedArgs& parsed, std::string_view name) {
    for (const auto& [given, value] : parsed.options) {
        if (given == name) return value;
    }
    return std::nullopt;
}

bool has_flag(const ParsedArgs& parsed, std::string_view name) {
    return listed(parsed.flags, name);
}

int int_option(const ParsedArgs& parsed, std::string_view name, int fallback, int low, int high) {
    const std::optional<std::string> text = option(parsed, name);
    // The fallback is not checked against the range, so a caller can pass one outside it to
    // recognise a missing option, as run_export does with fps.
    if (!text) return fallback;
    const std::string range = std::to_string(low) + " to " + std::to_string(high);
    // Nine digits at most stay below 10^9, so the value fits an int and strtol cannot overflow.
    // Signs and spaces are refused; leading zeros are accepted.
    const bool digits =
        !text->empty() && text->size() <= 9 &&
        std::all_of(text->begin(), text->end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!digits) fail_usage("--" + std::string(name) + " takes a whole number from " + range);
    const long value = std::strtol(text->c_str(), nullptr, 10);
    if (value < low || value > high) {
        fail_usage("--" + std::string(name) + " is " + *text + "; it must be from " + range);
    }
    return static_cast<int>(value);
}

void expect_positional(const ParsedArgs& parsed, size_t count, std::string_view usage) {
    if (parsed.positional.size() == count) return;
    const char* what = parsed.positional.size() < count ? "missing argument" : "too many arguments";
    fail_usage(std::string(what) + "; usage: " + std::string(usage));
}

}  // namespace sprite_tool
