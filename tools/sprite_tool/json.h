// tools/sprite_tool/json.h -- the small JSON reader and writer of the sprite tool: values as plain
// records, objects keeping their keys' order.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sprite_tool {

struct JsonValue {
    enum Kind { kNull, kBool, kNumber, kString, kArray, kObject } kind = kNull;
    bool boolean = false;
    double number = 0;
    std::optional<int64_t> integer;  // set when the number was written as a whole number
    std::string text;
    std::vector<JsonValue> items;                            // kArray
    std::vector<std::pair<std::string, JsonValue>> members;  // kObject, in the order written
};

JsonValue json_int(int64_t value);
JsonValue json_bool(bool value);
JsonValue json_string(std::string value);
JsonValue json_array();
JsonValue json_object();
// Appends a member to an object (keys are not checked for repeats).
void json_add(JsonValue& object, std::string key, JsonValue value);
// The member named `key` of an object, or null when absent or `object` is no object.
const JsonValue* json_find(const JsonValue& object, std::string_view key);

// Parses one JSON text (RFC 8259; nesting at most 64 deep). On an error returns nothing and
// puts "line L, column C: what" into `error`.
std::optional<JsonValue> parse_json(std::string_view text, std::string& error);
// Two-space indented text ending in a newline; objects and arrays of scalars stay on one line.
std::string write_json(const JsonValue& value);

}  // namespace sprite_tool
