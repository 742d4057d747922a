// tools/sprite_tool/json.cpp -- JSON parsing with line and column in every error, and the
// writer that the sheet descriptions and `info --json` go through.
#include "tools/sprite_tool/json.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace sprite_tool {

JsonValue json_int(int64_t value) {
    JsonValue v;
    v.kind = JsonValue::kNumber;
    v.number = static_cast<double>(value);
    v.integer = value;
    return v;
}

JsonValue json_bool(bool value) {
    JsonValue v;
    v.kind = JsonValue::kBool;
    v.boolean = value;
    return v;
}

JsonValue json_string(std::string value) {
    JsonValue v;
    v.kind = JsonValue::kString;
    v.text = std::move(value);
    return v;
}

JsonValue json_array() {
    JsonValue v;
    v.kind = JsonValue::kArray;
    return v;
}

JsonValue json_object() {
    JsonValue v;
    v.kind = JsonValue::kObject;
    return v;
}

void json_add(JsonValue& object, std::string key, JsonValue value) {
    object.members.emplace_back(std::move(key), std::move(value));
}

const JsonValue* json_find(const JsonValue& object, std::string_view key) {
    if (object.kind != JsonValue::kObject) return nullptr;
    for (const auto& [name, value] : object.members) {
        if (name == key) return &value;
    }
    return nullptr;
}

namespace {

constexpr int kMaxDepth = 64;

struct Parser {
    std::string_view text;
    size_t at = 0;
    std::string error;
};

bool fail(Parser& p, const std::string& what) {
    if (!p.error.empty()) return false;
    int line = 1;
    int column = 1;
    for (size_t i = 0; i < p.at && i < p.text.size(); ++i) {
        if (p.text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    p.error = "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + what;
    return false;
}

void skip_space(Parser& p) {
    while (p.at < p.text.size()) {
        const char c = p.text[p.at];
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') break;
        ++p.at;
    }
}

bool literal(Parser& p, std::string_view word) {
    if (p.text.substr(p.at, word.size()) != word) return fail(p, "unexpected character");
    p.at += word.size();
    return true;
}

void put_utf8(std::string& out, uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

bool hex4(Parser& p, uint32_t& code) {
    if (p.at + 4 > p.text.size()) return fail(p, "short \\u escape");
    code = 0;
    for (int i = 0; i < 4; ++i) {
        const char c = p.text[p.at++];
        uint32_t digit = 0;
        if (c >= '0' && c <= '9') {
            digit = static_cast<uint32_t>(c - '0');
        } else if (c >= 'a' && c <= 'f') {
            digit = static_cast<uint32_t>(c - 'a' + 10);
        } else if (c >= 'A' && c <= 'F') {
            digit = static_cast<uint32_t>(c - 'A' + 10);
        } else {
            return fail(p, "bad \\u escape");
        }
        code = code * 16 + digit;
    }
    return true;
}

bool parse_string(Parser& p, std::string& out) {
    ++p.at;  // the opening quote
    while (true) {
        if (p.at >= p.text.size()) return fail(p, "unterminated string");
        const char c = p.text[p.at];
        if (c == '"') {
            ++p.at;
            return true;
        }
        if (static_cast<unsigned char>(c) < 0x20) return fail(p, "control character in string");
        if (c != '\\') {
            out += c;
            ++p.at;
            continue;
        }
        ++p.at;
        if (p.at >= p.text.size()) return fail(p, "unterminated string");
        const char e = p.text[p.at++];
        switch (e) {
            case '"':
                out += '"';
                break;
            case '\\':
                out += '\\';
                break;
            case '/':
                out += '/';
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'u': {
                uint32_t code = 0;
                if (!hex4(p, code)) return false;
                if (code >= 0xD800 && code <= 0xDBFF) {
                    uint32_t low = 0;
                    if (p.text.substr(p.at, 2) != "\\u") return fail(p, "lone surrogate");
                    p.at += 2;
                    if (!hex4(p, low)) return false;
                    if (low < 0xDC00 || low > 0xDFFF) return fail(p, "lone surrogate");
                    code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                } else if (code >= 0xDC00 && code <= 0xDFFF) {
                    return fail(p, "lone surrogate");
                }
                put_utf8(out, code);
                break;
            }
            default:
                --p.at;
                return fail(p, "bad escape");
        }
    }
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

bool parse_number(Parser& p, JsonValue& out) {
    const size_t start = p.at;
    bool whole = true;
    if (p.at < p.text.size() && p.text[p.at] == '-') ++p.at;
    if (p.at >= p.text.size() || !is_digit(p.text[p.at])) return fail(p, "bad number");
    if (p.text[p.at] == '0') {
        ++p.at;
    } else {
        while (p.at < p.text.size() && is_digit(p.text[p.at])) ++p.at;
    }
    if (p.at < p.text.size() && p.text[p.at] == '.') {
        whole = false;
        ++p.at;
        if (p.at >= p.text.size() || !is_digit(p.text[p.at])) return fail(p, "bad number");
        while (p.at < p.text.size() && is_digit(p.text[p.at])) ++p.at;
    }
    if (p.at < p.text.size() && (p.text[p.at] == 'e' || p.text[p.at] == 'E')) {
        whole = false;
        ++p.at;
        if (p.at < p.text.size() && (p.text[p.at] == '+' || p.text[p.at] == '-')) ++p.at;
        if (p.at >= p.text.size() || !is_digit(p.text[p.at])) return fail(p, "bad number");
        while (p.at < p.text.size() && is_digit(p.text[p.at])) ++p.at;
    }
    const std::string literal_text(p.text.substr(start, p.at - start));
    out.kind = JsonValue::kNumber;
    out.number = std::strtod(literal_text.c_str(), nullptr);
    // Whole numbers that fit 64 bits keep their exact value; larger ones only the double.
    if (whole && literal_text.size() <= 18)
        out.integer = std::strtoll(literal_text.c_str(), nullptr, 10);
    return true;
}

bool parse_value(Parser& p, JsonValue& out, int depth);

bool parse_array(Parser& p, JsonValue& out, int depth) {
    out.kind = JsonValue::kArray;
    ++p.at;
    skip_space(p);
    if (p.at < p.text.size() && p.text[p.at] == ']') {
        ++p.at;
        return true;
    }
    while (true) {
        JsonValue item;
        if (!parse_value(p, item, depth + 1)) return false;
        out.items.push_back(std::move(item));
        skip_space(p);
        if (p.at >= p.text.size()) return fail(p, "unterminated array");
        const char c = p.text[p.at++];
        if (c == ']') return true;
        if (c != ',') {
            --p.at;
            return fail(p, "expected ',' or ']'");
        }
    }
}

bool parse_object(Parser& p, JsonValue& out, int depth) {
    out.kind = JsonValue::kObject;
    ++p.at;
    skip_space(p);
    if (p.at < p.text.size() && p.text[p.at] == '}') {
        ++p.at;
        return true;
    }
    while (true) {
        skip_space(p);
        if (p.at >= p.text.size() || p.text[p.at] != '"') return fail(p, "expected a member name");
        std::string key;
        if (!parse_string(p, key)) return false;
        if (json_find(out, key) != nullptr) return fail(p, "member \"" + key + "\" given twice");
        skip_space(p);
        if (p.at >= p.text.size() || p.text[p.at] != ':') return fail(p, "expected ':'");
        ++p.at;
        JsonValue value;
        if (!parse_value(p, value, depth + 1)) return false;
        json_add(out, std::move(key), std::move(value));
        skip_space(p);
        if (p.at >= p.text.size()) return fail(p, "unterminated object");
        const char c = p.text[p.at++];
        if (c == '}') return true;
        if (c != ',') {
            --p.at;
            return fail(p, "expected ',' or '}'");
        }
    }
}

bool parse_value(Parser& p, JsonValue& out, int depth) {
    if (depth > kMaxDepth) return fail(p, "nested too deeply");
    skip_space(p);
    if (p.at >= p.text.size()) return fail(p, "unexpected end of text");
    const char c = p.text[p.at];
    switch (c) {
        case '{':
            return parse_object(p, out, depth);
        case '[':
            return parse_array(p, out, depth);
        case '"':
            out.kind = JsonValue::kString;
            return parse_string(p, out.text);
        case 't':
            out = json_bool(true);
            return literal(p, "true");
        case 'f':
            out = json_bool(false);
            return literal(p, "false");
        case 'n':
            out.kind = JsonValue::kNull;
            return literal(p, "null");
        default:
            if (c == '-' || is_digit(c)) return parse_number(p, out);
            return fail(p, "unexpected character");
    }
}

void write_string(std::string& out, const std::string& s) {
    out += '"';
    for (const char c : s) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"') {
            out += "\\\"";
        } else if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (u < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(u));
            out += buf;
        } else {
            out += c;
        }
    }
    out += '"';
}

bool is_flat(const JsonValue& v) {
    for (const auto& item : v.items) {
        if (item.kind == JsonValue::kArray || item.kind == JsonValue::kObject) return false;
    }
    for (const auto& member : v.members) {
        if (member.second.kind == JsonValue::kArray || member.second.kind == JsonValue::kObject) {
            return false;
        }
    }
    return true;
}

void write_value(std::string& out, const JsonValue& v, int indent) {
    switch (v.kind) {
        case JsonValue::kNull:
            out += "null";
            return;
        case JsonValue::kBool:
            out += v.boolean ? "true" : "false";
            return;
        case JsonValue::kNumber: {
            if (v.integer) {
                out += std::to_string(*v.integer);
            } else if (std::isfinite(v.number)) {
                char buf[32];
                std::snprintf(buf, sizeof buf, "%.17g", v.number);
                out += buf;
            } else {
                out += "null";  // JSON has no infinities
            }
            return;
        }
        case JsonValue::kString:
            write_string(out, v.text);
            return;
        case JsonValue::kArray:
        case JsonValue::kObject:
            break;
    }
    const bool object = v.kind == JsonValue::kObject;
    const size_t count = object ? v.members.size() : v.items.size();
    const char open = object ? '{' : '[';
    const char close = object ? '}' : ']';
    if (count == 0) {
        out += open;
        out += close;
        return;
    }
    const bool flat = is_flat(v);
    const std::string inner(static_cast<size_t>(indent + 2), ' ');
    out += open;
    for (size_t i = 0; i < count; ++i) {
        if (i > 0) out += ',';
        if (flat) {
            if (i > 0) out += ' ';
        } else {
            out += '\n';
            out += inner;
        }
        if (object) {
            write_string(out, v.members[i].first);
            out += ": ";
            write_value(out, v.members[i].second, indent + 2);
        } else {
            write_value(out, v.items[i], indent + 2);
        }
    }
    if (!flat) {
        out += '\n';
        out += std::string(static_cast<size_t>(indent), ' ');
    }
    out += close;
}

}  // namespace

std::optional<JsonValue> parse_json(std::string_view text, std::string& error) {
    Parser p{text, 0, {}};
    // A byte order mark is not JSON, but editors write one; it carries no meaning.
    if (p.text.substr(0, 3) == "\xEF\xBB\xBF") p.at = 3;
    JsonValue value;
    if (!parse_value(p, value, 0)) {
        error = p.error;
        return std::nullopt;
    }
    skip_space(p);
    if (p.at != p.text.size()) {
        fail(p, "text after the end of the value");
        error = p.error;
        return std::nullopt;
    }
    return value;
}

std::string write_json(const JsonValue& value) {
    std::string out;
    write_value(out, value, 0);
    out += '\n';
    return out;
}

}  // namespace sprite_tool
