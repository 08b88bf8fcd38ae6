#pragma once
// The one UTF-8 codec of both programs and the speech library. The decoder and the encoder are
// header-only so the speech library can use them without linking the platform library.
#include <cstddef>
#include <string>
#include <string_view>

namespace platform::utf8 {

// How much of an ill-formed sequence one U+FFFD stands for.
enum class Replacement {
    // Unicode's practice: each maximal ill-formed subpart (a lead byte whose next byte is out
    // of its range stands alone; a sequence cut short at the end is one).
    maximal_subpart,
    // One per sequence that its lead byte announces and that is present in full (an overlong
    // form, a surrogate or a value past U+10FFFF is one); a sequence that would run past the
    // end gives one per byte.
    announced_sequence,
};

// One step of decoding: the code point (U+FFFD when ill-formed) and how many bytes it took.
struct Decoded {
    char32_t code_point;
    std::size_t length;
    bool well_formed;
};

namespace detail {
inline std::size_t sequence_length(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

// The second byte's range after `lead`; it alone shuts out overlong forms, surrogates and
// values past U+10FFFF. The later bytes are always 80..BF.
inline bool second_byte_ok(unsigned char lead, unsigned char b) {
    if (lead == 0xE0) return b >= 0xA0 && b <= 0xBF;
    if (lead == 0xED) return b >= 0x80 && b <= 0x9F;
    if (lead == 0xF0) return b >= 0x90 && b <= 0xBF;
    if (lead == 0xF4) return b >= 0x80 && b <= 0x8F;
    return b >= 0x80 && b <= 0xBF;
}

inline bool value_ok(char32_t cp, std::size_t length) {
    static constexpr char32_t min_for_length[] = {0, 0, 0x80, 0x800, 0x10000};
    return cp >= min_for_length[length] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
}
}  // namespace detail

// Decodes the code point at `s[at]` (`at` < size).
inline Decoded decode(std::string_view s, std::size_t at,
                      Replacement rule = Replacement::maximal_subpart) {
    constexpr char32_t FFFD = 0xFFFD;
    const auto lead = static_cast<unsigned char>(s[at]);
    const std::size_t n = detail::sequence_length(lead);
    if (n == 0) return {FFFD, 1, false};
    const bool subparts = rule == Replacement::maximal_subpart;
    if (!subparts && at + n > s.size()) return {FFFD, 1, false};
    char32_t cp = n == 1 ? lead : lead & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) {
        if (at + k >= s.size()) return {FFFD, k, false};
        const auto b = static_cast<unsigned char>(s[at + k]);
        const bool ok = k == 1 && subparts ? detail::second_byte_ok(lead, b) : (b & 0xC0) == 0x80;
        if (!ok) return {FFFD, k, false};
        cp = (cp << 6) | (b & 0x3F);
    }
    if (!detail::value_ok(cp, n)) return {FFFD, n, false};
    return {cp, n, true};
}

// Appends the UTF-8 form of `cp` (at most U+10FFFF) to `out`.
inline void append(std::string& out, char32_t cp) {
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

// `bytes` as valid UTF-8: each maximal ill-formed subpart becomes one U+FFFD, the rest is kept
// byte for byte (a byte-order mark and line ends included).
std::string decode_lossy(std::string_view bytes);

// Length of the well-formed sequence that starts at `at` (1 to 4), or 0 when the byte there
// begins an ill-formed one.
std::size_t sequence_at(std::string_view bytes, std::size_t at);

// Characters counted as a reader sees them: a well-formed sequence is one, an ill-formed byte one
// each. Answers the byte length of the first `chars` characters of `text`, so a cut there ends
// at a character's end.
std::size_t bytes_of_first_chars(std::string_view text, std::size_t chars);

}  // namespace platform::utf8
