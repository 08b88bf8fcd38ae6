#pragma once
// Unicode text rules shared by the modules that read outside text: UTF-8 checking, trimming of
// white space and splitting into lines, with the same character sets everywhere. Repair of
// ill-formed text is platform::utf8::decode_lossy; both rest on platform::utf8::decode.
#include <string>
#include <string_view>
#include <vector>

namespace unitext {

// True when `bytes` is well-formed UTF-8 (no surrogates, no overlong forms, nothing past U+10FFFF).
bool is_valid_utf8(std::string_view bytes);

// White space: TAB, LF, VT, FF, CR, U+001C..U+001F, SPACE, U+0085, U+00A0, U+1680,
// U+2000..U+200A, U+2028, U+2029, U+202F, U+205F, U+3000 (U+FEFF is not white space).
bool is_space(char32_t c);

// `text` (valid UTF-8) without the white space at both ends.
std::string strip(std::string_view text);

// Lines of `text` (valid UTF-8), split at LF, CR, CR LF, VT, FF, U+001C, U+001D, U+001E, U+0085,
// U+2028 and U+2029. The boundaries are dropped; one at the very end adds no empty line.
std::vector<std::string> split_lines(std::string_view text);

}  // namespace unitext
