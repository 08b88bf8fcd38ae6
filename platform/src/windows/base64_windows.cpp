// CNG has no base64, and crypt32's decoder takes blanks and line breaks: a table codec of our own,
// which takes exactly the form the header names.
#include <array>

#include "platform/base64.h"

namespace platform::base64 {
namespace {

constexpr const char* ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int NOT_IN_ALPHABET = -1;

constexpr std::array<int, 256> value_table() {
    std::array<int, 256> value{};
    for (auto& v : value) v = NOT_IN_ALPHABET;
    for (int i = 0; i < 64; ++i) value[static_cast<unsigned char>(ALPHABET[i])] = i;
    return value;
}

// The 24 bits of four characters, or a negative number when one is outside the alphabet.
long quad_bits(std::string_view four) {
    static constexpr auto value = value_table();
    long bits = 0;
    for (char c : four) {
        const int v = value[static_cast<unsigned char>(c)];
        if (v == NOT_IN_ALPHABET) return -1;
        bits = bits << 6 | v;
    }
    return bits;
}

}  // namespace

std::string encode(std::string_view bytes) {
    std::string out;
    out.reserve(4 * ((bytes.size() + 2) / 3));
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t n = bytes.size() - i < 3 ? bytes.size() - i : 3;
        unsigned long bits = 0;
        for (std::size_t k = 0; k < 3; ++k)
            bits = bits << 8 | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
        for (std::size_t k = 0; k < 4; ++k) out += k <= n ? ALPHABET[bits >> (18 - 6 * k) & 0x3F] : '=';
    }
    return out;
}

std::optional<std::string> decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::size_t pad = 0;
    if (!text.empty() && text.back() == '=') pad = text[text.size() - 2] == '=' ? 2 : 1;
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        std::string last;
        std::string_view four = text.substr(i, 4);
        if (i + 4 == text.size() && pad) {
            // The padding stands for zero bits, and only at the very end.
            last = std::string(four.substr(0, 4 - pad)) + std::string(pad, 'A');
            four = last;
        }
        const long bits = quad_bits(four);
        if (bits < 0) return std::nullopt;
        for (int k = 0; k < 3; ++k) out += static_cast<char>(bits >> (16 - 8 * k) & 0xFF);
    }
    out.resize(out.size() - pad);
    return out;
}

}  // namespace platform::base64
