#include "platform/utf8.h"

namespace platform::utf8 {
namespace {

const char* const REPLACEMENT = "\xEF\xBF\xBD";

// Allowed range of the second byte after lead byte `lead`; the later ones are always 80..BF.
bool second_byte_ok(unsigned char lead, unsigned char b) {
    if (lead == 0xE0) return b >= 0xA0 && b <= 0xBF;
    if (lead == 0xED) return b >= 0x80 && b <= 0x9F;
    if (lead == 0xF0) return b >= 0x90 && b <= 0xBF;
    if (lead == 0xF4) return b >= 0x80 && b <= 0x8F;
    return b >= 0x80 && b <= 0xBF;
}

std::size_t sequence_length(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

// How many bytes from `at` form a valid sequence (> 0), or, negated, how many belong to the
// ill-formed prefix that one replacement character stands for.
long scan(std::string_view s, std::size_t at) {
    auto lead = static_cast<unsigned char>(s[at]);
    std::size_t len = sequence_length(lead);
    if (len == 0) return -1;
    for (std::size_t i = 1; i < len; ++i) {
        if (at + i >= s.size()) return -static_cast<long>(i);
        auto b = static_cast<unsigned char>(s[at + i]);
        bool ok = i == 1 ? second_byte_ok(lead, b) : (b >= 0x80 && b <= 0xBF);
        if (!ok) return -static_cast<long>(i);
    }
    return static_cast<long>(len);
}

}  // namespace

std::size_t sequence_at(std::string_view bytes, std::size_t at) {
    long n = scan(bytes, at);
    return n > 0 ? static_cast<std::size_t>(n) : 0;
}

std::string decode_lossy(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    std::size_t at = 0;
    while (at < bytes.size()) {
        long n = scan(bytes, at);
        if (n > 0) {
            out.append(bytes.substr(at, static_cast<std::size_t>(n)));
            at += static_cast<std::size_t>(n);
        } else {
            out += REPLACEMENT;
            at += static_cast<std::size_t>(-n);
        }
    }
    return out;
}

}  // namespace platform::utf8
