#include "websearch.h"

#include "build_settings.h"

namespace websearch {
namespace {

bool stays(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '.' || c == '-' || c == '~' || c == '/';
}

}  // namespace

std::string percent_encode(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        if (stays(c)) {
            out += ch;
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string search_url(const std::string& question) {
    return host() + "/search?q=" + percent_encode(question);
}

std::string& host() {
    static std::string h = build_settings::WEB_SEARCH;
    return h;
}

}  // namespace websearch
