#pragma once
// Repair of outside text that should be UTF-8, shared by both programs.
#include <string>
#include <string_view>

namespace platform::utf8 {

// `bytes` as valid UTF-8: each maximal ill-formed sequence becomes one U+FFFD, the rest is
// kept byte for byte (a byte-order mark and line ends included).
std::string decode_lossy(std::string_view bytes);

}  // namespace platform::utf8
