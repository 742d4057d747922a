// tools/sprite_tool/json.cpp -- reading JSON through nlohmann-json with the line and column of
// every refusal, and the writer that the sheet descriptions and `info --json` go through.
#include "tools/sprite_tool/json.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <set>
#include <vector>

namespace sprite_tool {

namespace {

constexpr int kMaxDepth = 64;
constexpr size_t kMaxKeptValues = 500'000;
// Members are kept by name in the root object and in the objects directly in it.
constexpr int kFilteredDepth = 2;

// Walks the text for the parser and keeps count of the bytes it has taken, so that a refusal
// found while parsing (a member given twice, nesting too deep) can say where it is.
class CountingIterator {
  public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    CountingIterator(const char* at, const char* start, size_t* taken)
        : at_(at), start_(start), taken_(taken) {}
    reference operator*() const { return *at_; }
    CountingIterator& operator++() {
        ++at_;
        *taken_ = static_cast<size_t>(at_ - start_);
        return *this;
    }
    CountingIterator operator++(int) {
        CountingIterator before = *this;
        ++*this;
        return before;
    }
    bool operator==(const CountingIterator& other) const { return at_ == other.at_; }
    bool operator!=(const CountingIterator& other) const { return at_ != other.at_; }

  private:
    const char* at_;
    const char* start_;
    size_t* taken_;
};

struct Refusal {
    std::string what;
};

std::string place(std::string_view text, size_t at) {
    int line = 1;
    int column = 1;
    for (size_t i = 0; i < at && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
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

bool is_flat(const Json& v) {
    for (const Json& item : v) {
        if (item.is_structured()) return false;
    }
    return true;
}

void write_value(std::string& out, const Json& v, int indent) {
    switch (v.type()) {
        case Json::value_t::boolean:
            out += v.get<bool>() ? "true" : "false";
            return;
        case Json::value_t::number_integer:
            out += std::to_string(v.get<int64_t>());
            return;
        case Json::value_t::number_unsigned:
            out += std::to_string(v.get<uint64_t>());
            return;
        case Json::value_t::number_float: {
            const double number = v.get<double>();
            if (std::isfinite(number)) {
                char buf[32];
                std::snprintf(buf, sizeof buf, "%.17g", number);
                out += buf;
                // A number with a fraction reads back as one: 5.0 stays 5.0, not the whole 5.
                if (std::string_view(buf).find_first_of(".e") == std::string_view::npos) {
                    out += ".0";
                }
            } else {
                out += "null";  // JSON has no infinities
            }
            return;
        }
        case Json::value_t::string:
            write_string(out, v.get_ref<const std::string&>());
            return;
        case Json::value_t::array:
        case Json::value_t::object:
            break;
        default:
            out += "null";
            return;
    }
    const bool object = v.is_object();
    const char open = object ? '{' : '[';
    const char close = object ? '}' : ']';
    if (v.empty()) {
        out += open;
        out += close;
        return;
    }
    const bool flat = is_flat(v);
    const std::string inner(static_cast<size_t>(indent + 2), ' ');
    out += open;
    bool first = true;
    for (auto it = v.begin(); it != v.end(); ++it) {
        if (!first) out += ',';
        if (flat) {
            if (!first) out += ' ';
        } else {
            out += '\n';
            out += inner;
        }
        first = false;
        if (object) {
            write_string(out, it.key());
            out += ": ";
        }
        write_value(out, it.value(), indent + 2);
    }
    if (!flat) {
        out += '\n';
        out += std::string(static_cast<size_t>(indent), ' ');
    }
    out += close;
}

}  // namespace

const Json* json_find(const Json& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    const auto it = object.find(key);
    return it != object.end() ? &*it : nullptr;
}

std::optional<Json> parse_json(std::string_view text, std::string& error,
                               std::span<const std::string_view> members) {
    size_t taken = 0;
    const CountingIterator first(text.data(), text.data(), &taken);
    const CountingIterator last(text.data() + text.size(), text.data(), &taken);
    // The member names met so far in each object being read, innermost last.
    std::vector<std::set<std::string>> names;
    // Whether each open array or object is kept, innermost last, and whether the last member
    // name was: a value is kept when its container is, and in an object when its name is.
    struct Open {
        bool kept;
        bool array;
    };
    std::vector<Open> open;
    bool name_kept = true;
    size_t values_kept = 0;
    const auto kept_here = [&] {
        if (open.empty()) return true;
        return open.back().kept && (open.back().array || name_kept);
    };
    const auto count_value = [&] {
        if (!members.empty() && kept_here() && ++values_kept > kMaxKeptValues) {
            throw Refusal{"more than 500000 values"};
        }
    };
    const auto check = [&](int depth, Json::parse_event_t event, Json& parsed) {
        switch (event) {
            case Json::parse_event_t::object_start:
            case Json::parse_event_t::array_start:
                if (depth >= kMaxDepth) throw Refusal{"nested too deeply"};
                if (event == Json::parse_event_t::object_start) names.emplace_back();
                count_value();
                open.push_back({kept_here(), event == Json::parse_event_t::array_start});
                break;
            case Json::parse_event_t::object_end:
            case Json::parse_event_t::array_end:
                if (event == Json::parse_event_t::object_end && !names.empty()) names.pop_back();
                if (!open.empty()) open.pop_back();
                name_kept = true;
                break;
            case Json::parse_event_t::key: {
                const std::string& key = parsed.get_ref<const std::string&>();
                if (!names.empty() && !names.back().insert(key).second) {
                    throw Refusal{"member \"" + key + "\" given twice"};
                }
                name_kept = members.empty() || depth > kFilteredDepth ||
                            std::find(members.begin(), members.end(), key) != members.end();
                return name_kept;
            }
            case Json::parse_event_t::value:
                count_value();
                break;
        }
        return true;
    };
    try {
        // A byte order mark is not JSON, but editors write one; the parser passes over it.
        return Json::parse(first, last, check);
    } catch (const Refusal& refusal) {
        error = place(text, taken) + ": " + refusal.what;
    } catch (const Json::parse_error& e) {
        // "[json.exception.parse_error.101] parse error at line 1, column 5: syntax error ..."
        // "[json.exception.parse_error.101] parse error at line 1, column 5: syntax error while
        // parsing value - invalid literal; last read: 'tru'": the place and the reason are kept;
        // the bytes last read may be anything, even half a character.
        std::string what = e.what();
        const std::string marker = "parse error at ";
        const size_t at = what.find(marker);
        what = at != std::string::npos ? what.substr(at + marker.size())
                                       : place(text, e.byte) + ": " + what;
        const size_t last_read = what.find("; last read: ");
        if (last_read != std::string::npos) {
            const size_t expected = what.find("; expected", last_read);
            what.erase(last_read,
                       expected == std::string::npos ? std::string::npos : expected - last_read);
        }
        error = what;
    } catch (const Json::out_of_range&) {
        // 1e999: a number no double holds.
        error = place(text, taken) + ": a number too large";
    } catch (const Json::exception& e) {
        error = place(text, taken) + ": " + e.what();
    }
    return std::nullopt;
}

std::string write_json(const Json& value) {
    std::string out;
    write_value(out, value, 0);
    out += '\n';
    return out;
}

}  // namespace sprite_tool
