#include "unitext.h"

#include <algorithm>

namespace unitext {
namespace {

struct Step {
    char32_t cp;      // the code point, or U+FFFD for an invalid subsequence
    std::size_t len;  // bytes consumed
    bool valid;
};

bool is_continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Allowed range of the second byte, which rules out overlong forms, surrogates and values
// above U+10FFFF; later bytes are any continuation byte.
void second_byte_range(unsigned char lead, unsigned char& lo, unsigned char& hi) {
    lo = 0x80;
    hi = 0xBF;
    if (lead == 0xE0) lo = 0xA0;
    if (lead == 0xED) hi = 0x9F;
    if (lead == 0xF0) lo = 0x90;
    if (lead == 0xF4) hi = 0x8F;
}

std::size_t sequence_length(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

Step next(std::string_view s, std::size_t i) {
    auto lead = static_cast<unsigned char>(s[i]);
    std::size_t need = sequence_length(lead);
    if (need == 1) return {lead, 1, true};
    if (need == 0) return {U'\uFFFD', 1, false};
    char32_t cp = lead & (0xFF >> (need + 1));
    unsigned char lo, hi;
    second_byte_range(lead, lo, hi);
    std::size_t k = 1;
    for (; k < need && i + k < s.size(); ++k) {
        auto b = static_cast<unsigned char>(s[i + k]);
        bool ok = k == 1 ? (b >= lo && b <= hi) : is_continuation(b);
        if (!ok) break;
        cp = (cp << 6) | (b & 0x3F);
    }
    if (k < need) return {U'\uFFFD', k, false};
    return {cp, need, true};
}

void append_utf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

bool is_line_boundary(char32_t c) {
    return c == U'\n' || c == U'\r' || c == U'\v' || c == U'\f' || c == 0x1C || c == 0x1D ||
           c == 0x1E || c == 0x85 || c == 0x2028 || c == 0x2029;
}

}  // namespace

bool is_valid_utf8(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        Step st = next(bytes, i);
        if (!st.valid) return false;
        i += st.len;
    }
    return true;
}

std::string decode_lossy(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        Step st = next(bytes, i);
        if (st.valid)
            out.append(bytes.substr(i, st.len));
        else
            append_utf8(out, st.cp);
        i += st.len;
    }
    return out;
}

bool is_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x20) || c == 0x85 || c == 0xA0 ||
           c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 ||
           c == 0x202F || c == 0x205F || c == 0x3000;
}

std::string strip(std::string_view text) {
    std::size_t begin = text.size(), end = 0;
    for (std::size_t i = 0; i < text.size();) {
        Step st = next(text, i);
        if (!is_space(st.cp)) {
            begin = std::min(begin, i);
            end = i + st.len;
        }
        i += st.len;
    }
    return begin < end ? std::string(text.substr(begin, end - begin)) : std::string();
}

std::vector<std::string> split_lines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size();) {
        Step st = next(text, i);
        if (!is_line_boundary(st.cp)) {
            i += st.len;
            continue;
        }
        lines.emplace_back(text.substr(start, i - start));
        i += st.len;
        if (st.cp == U'\r' && i < text.size() && text[i] == '\n') ++i;
        start = i;
    }
    if (start < text.size()) lines.emplace_back(text.substr(start));
    return lines;
}

}  // namespace unitext
