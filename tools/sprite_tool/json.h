// tools/sprite_tool/json.h -- the sprite tool's JSON: nlohmann-json values whose objects keep their
// members in the order added, read with the place of every error and written in the tool's layout.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace sprite_tool {

using Json = nlohmann::ordered_json;

// Parses one JSON text (RFC 8259; nesting at most 64 deep, each member name once in an object).
// On an error returns nothing and puts "line L, column C: what" into `error`. With `members`,
// only members of those names are kept in the root object and the objects directly in it (the
// others are read over and take no memory), and at most 500000 values in all.
std::optional<Json> parse_json(std::string_view text, std::string& error,
                               std::span<const std::string_view> members = {});
// Two-space indented text ending in a newline; objects and arrays of scalars stay on one line.
// Strings go out byte for byte but for the escapes JSON needs.
std::string write_json(const Json& value);
// The member named `key` of an object, or null when absent or `object` is no object.
const Json* json_find(const Json& object, std::string_view key);

}  // namespace sprite_tool
