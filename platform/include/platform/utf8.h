#pragma once
// Repair of outside text that should be UTF-8, shared by both programs.
#include <cstddef>
#include <string>
#include <string_view>

namespace platform::utf8 {

// `bytes` as valid UTF-8: each maximal ill-formed sequence becomes one U+FFFD, the rest is
// kept byte for byte (a byte-order mark and line ends included).
std::string decode_lossy(std::string_view bytes);

// Length of the well-formed sequence that starts at `at` (1 to 4), or 0 when the byte there
// begins an ill-formed one.
std::size_t sequence_at(std::string_view bytes, std::size_t at);

}  // namespace platform::utf8
