/*
 * Measures single UTF-8 sequences and replaces malformed ones with U+FFFD, both by way of decode.
 */
#include "platform/utf8.h"

namespace platform::utf8 {

std::size_t sequence_at(std::string_view bytes, std::size_t at) {
    const Decoded d = decode(bytes, at);
    return d.well_formed ? d.length : 0;
}

std::string decode_lossy(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size();) {
        const Decoded d = decode(bytes, at);
        if (d.well_formed)
            out.append(bytes.substr(at, d.length));
        else
            out += "\xEF\xBF\xBD";
        // Malformed input must also give a length above zero, or this loop would not end.
        at += d.length;
    }
    return out;
}

}  // namespace platform::utf8
