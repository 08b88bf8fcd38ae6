/*
 * Makes control characters visible in outside text by rewriting each as a hex escape.
 */
#include "report.h"

#include <cstdio>

namespace updater {

std::string escape_controls(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            // Holds the backslash, "x", two digits and the terminating NUL: a tab becomes \x09.
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            out += hex;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace updater
