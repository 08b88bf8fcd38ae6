#pragma once
// UTF-8 <-> UTF-16 for the speech library's wide-string argument. Header-only so the speech
// library can use it without linking the platform library. Malformed input becomes U+FFFD, one
// for each sequence its lead byte announces (platform::utf8::Replacement::announced_sequence).
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/utf8.h"

namespace platform::utf16 {

inline std::u16string from_utf8(const std::string& s) {
    std::u16string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const utf8::Decoded d = utf8::decode(s, i, utf8::Replacement::announced_sequence);
        i += d.length;
        char32_t cp = d.code_point;
        if (cp < 0x10000) {
            out += static_cast<char16_t>(cp);
        } else {
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 | (cp >> 10));
            out += static_cast<char16_t>(0xDC00 | (cp & 0x3FF));
        }
    }
    return out;
}

// `s` is NUL-terminated (the form the speech library receives).
inline std::string to_utf8(const char16_t* s) {
    std::string out;
    if (!s) return out;
    for (std::size_t i = 0; s[i] != 0; ++i) {
        char32_t cp = s[i];
        bool high = cp >= 0xD800 && cp <= 0xDBFF;
        bool low_next = high && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF;
        if (low_next) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        utf8::append(out, cp);
    }
    return out;
}

}  // namespace platform::utf16
