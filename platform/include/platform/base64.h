#pragma once
// base64 with the standard alphabet and "=" padding.
#include <optional>
#include <string>
#include <string_view>

namespace platform::base64 {

std::string encode(std::string_view bytes);

// The bytes, or nothing for any text not in exactly that form: a length that is no multiple of
// four, a character outside the alphabet (blanks and line breaks included), misplaced padding.
std::optional<std::string> decode(std::string_view text);

}  // namespace platform::base64
