/*
 * Walks text one decoded character at a time, moving a byte offset on by the decoded length, and
 * copies results from the original bytes. strip and split_lines do not look at well_formed, so
 * text from outside has to pass is_valid_utf8 first.
 */
#include "unitext.h"

#include <algorithm>

#include "platform/utf8.h"

namespace unitext {
namespace {

using platform::utf8::decode;
using platform::utf8::Decoded;

bool is_line_boundary(char32_t c) {
    return c == U'\n' || c == U'\r' || c == U'\v' || c == U'\f' || c == 0x1C || c == 0x1D ||
           c == 0x1E || c == 0x85 || c == 0x2028 || c == 0x2029;
}

}  // namespace

bool is_valid_utf8(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        const Decoded c = decode(bytes, i);
        if (!c.well_formed) return false;
        i += c.length;
    }
    return true;
}

bool is_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x20) || c == 0x85 || c == 0xA0 ||
           c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 ||
           c == 0x202F || c == 0x205F || c == 0x3000;
}

std::string strip(std::string_view text) {
    // The start values are crossed, so text of white space alone gives an empty string; " a b "
    // ends with begin 1 and end 4.
    std::size_t begin = text.size(), end = 0;
    for (std::size_t i = 0; i < text.size();) {
        const Decoded c = decode(text, i);
        if (!is_space(c.code_point)) {
            begin = std::min(begin, i);
            end = i + c.length;
        }
        i += c.length;
    }
    return begin < end ? std::string(text.substr(begin, end - begin)) : std::string();
}

std::vector<std::string> split_lines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size();) {
        const Decoded c = decode(text, i);
        i += c.length;
        if (!is_line_boundary(c.code_point)) continue;
        lines.emplace_back(text.substr(start, i - c.length - start));
        // CR LF is one boundary: in "a\r\nb" the LF at offset 2 is skipped and the next line
        // starts at 3.
        if (c.code_point == U'\r' && i < text.size() && text[i] == '\n') ++i;
        start = i;
    }
    // After "a\n" nothing is left here, so the result is one line.
    if (start < text.size()) lines.emplace_back(text.substr(start));
    return lines;
}

}  // namespace unitext
