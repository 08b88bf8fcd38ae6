/*
 * Percent-encodes text byte by byte, keeping the unreserved characters of URLs and those the
 * caller names.
 */
#include "platform/url.h"

namespace platform::url {
namespace {

bool unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

}  // namespace

std::string percent_encode(std::string_view text, std::string_view also_kept) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // The worst case is three characters for each byte.
    out.reserve(text.size() * 3);
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (unreserved(c) || also_kept.find(ch) != std::string_view::npos) {
            out += ch;
        } else {
            // The unsigned byte keeps the index within the table: 0xE9 gives 0xE and 0x9, so
            // "%E9".
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0xF];
        }
    }
    return out;
}

}  // namespace platform::url
