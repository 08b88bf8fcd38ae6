#include "config/text.h"

#include <cctype>

#include "platform/utf8.h"

namespace config::text {

std::string latin1_to_utf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    // Each Latin-1 byte is the code point of the same number.
    for (char c : bytes) platform::utf8::append(out, static_cast<unsigned char>(c));
    return out;
}

std::string lower(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace config::text
