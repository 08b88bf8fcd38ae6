#pragma once
#include <string>

namespace updater {

// `bytes` as valid UTF-8: each maximal ill-formed sequence becomes one U+FFFD, the rest is
// kept byte for byte (a byte-order mark and line ends included).
std::string utf8_with_replacement(const std::string& bytes);

}  // namespace updater
