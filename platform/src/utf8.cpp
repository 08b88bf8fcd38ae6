#include "platform/utf8.h"

namespace platform::utf8 {

std::size_t sequence_at(std::string_view bytes, std::size_t at) {
    const Decoded d = decode(bytes, at);
    return d.well_formed ? d.length : 0;
}

std::size_t bytes_of_first_chars(std::string_view text, std::size_t chars) {
    std::size_t at = 0;
    for (std::size_t n = 0; n < chars && at < text.size(); ++n) {
        std::size_t len = sequence_at(text, at);
        at += len ? len : 1;
    }
    return at;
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
