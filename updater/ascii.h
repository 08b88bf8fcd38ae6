#pragma once
// Letter case of the ASCII texts Updater compares without regard to it: digests, program names,
// device names, URL schemes.
#include <algorithm>
#include <cctype>
#include <string>

namespace updater {

inline std::string ascii_lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

}  // namespace updater
