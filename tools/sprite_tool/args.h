// tools/sprite_tool/args.h -- a command's arguments: positional ones and --name VALUE options
// (also --name=VALUE), with --help anywhere asking for the command's help page.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sprite_tool {

struct ParsedArgs {
    bool help = false;
    std::vector<std::string> positional;
    std::vector<std::pair<std::string, std::string>> options;  // name without dashes, value
    std::vector<std::string> flags;                            // options that take no value
};

// `valued` and `flag_names` list the command's options (names without dashes); anything else
// starting with "--" fails as a wrong command line naming `command`.
ParsedArgs parse_args(const std::vector<std::string>& args, std::string_view command,
                      const std::vector<std::string>& valued,
                      const std::vector<std::string>& flag_names);

std::optional<std::string> option(const ParsedArgs& parsed, std::string_view name);
bool has_flag(const ParsedArgs& parsed, std::string_view name);
// A whole number in [low, high] given to --name; fails naming the option otherwise.
int int_option(const ParsedArgs& parsed, std::string_view name, int fallback, int low, int high);
// Fails unless exactly `count` positional arguments were given, showing `usage`.
void expect_positional(const ParsedArgs& parsed, size_t count, std::string_view usage);

}  // namespace sprite_tool
