#include "unitext.h"

#include <algorithm>

#include "platform/utf8.h"

namespace unitext {
namespace {

struct CodePoint {
    char32_t value;
    std::size_t len;
};

// The code point at `i` of well-formed UTF-8.
CodePoint at(std::string_view text, std::size_t i) {
    auto lead = static_cast<unsigned char>(text[i]);
    std::size_t len = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t cp = len == 1 ? lead : lead & (0x7F >> len);
    for (std::size_t k = 1; k < len && i + k < text.size(); ++k)
        cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    return {cp, len};
}

bool is_line_boundary(char32_t c) {
    return c == U'\n' || c == U'\r' || c == U'\v' || c == U'\f' || c == 0x1C || c == 0x1D ||
           c == 0x1E || c == 0x85 || c == 0x2028 || c == 0x2029;
}

}  // namespace

bool is_valid_utf8(std::string_view bytes) {
    // Repair leaves well-formed text as it is and changes every other text.
    return platform::utf8::decode_lossy(bytes) == bytes;
}

bool is_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x20) || c == 0x85 || c == 0xA0 ||
           c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 ||
           c == 0x202F || c == 0x205F || c == 0x3000;
}

std::string strip(std::string_view text) {
    std::size_t begin = text.size(), end = 0;
    for (std::size_t i = 0; i < text.size();) {
        CodePoint c = at(text, i);
        if (!is_space(c.value)) {
            begin = std::min(begin, i);
            end = i + c.len;
        }
        i += c.len;
    }
    return begin < end ? std::string(text.substr(begin, end - begin)) : std::string();
}

std::vector<std::string> split_lines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size();) {
        CodePoint c = at(text, i);
        i += c.len;
        if (!is_line_boundary(c.value)) continue;
        lines.emplace_back(text.substr(start, i - c.len - start));
        if (c.value == U'\r' && i < text.size() && text[i] == '\n') ++i;
        start = i;
    }
    if (start < text.size()) lines.emplace_back(text.substr(start));
    return lines;
}

}  // namespace unitext
