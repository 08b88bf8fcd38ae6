#pragma once
// The one JSON form the calendar writes: everything on one line, ", " between members and
// elements, ": " after each member name, members in the order the object holds them, and every
// character outside printable ASCII written as a \u escape with lower-case hex digits (a
// character beyond U+FFFF as a surrogate pair), so the text is pure ASCII. The cache file and
// the feedback payload are written in this form; everything is read back with nlohmann.
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

namespace jsonw {

// A value that cannot be written: a text that is not UTF-8, a number that is not finite, or
// nesting deeper than MAX_DEPTH.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr int MAX_DEPTH = 512;

std::string dumps(const nlohmann::ordered_json& value);

// Appends `value`, or `text` as a JSON string literal (quotes included), in the form above, so
// a writer can put a document together from its own records without building a tree.
void append(std::string& out, const nlohmann::ordered_json& value);
void append_string(std::string& out, const std::string& text);

}  // namespace jsonw
