#pragma once
// Percent-encoding of text for a URL, shared by every address the programs build.
#include <string>
#include <string_view>

namespace platform::url {

// `text` as UTF-8 bytes: the unreserved characters (ASCII letters, digits and "-._~") and those
// in `also_kept` stay, every other byte becomes "%" and two upper-case hexadecimal digits (a
// blank is %20, never "+").
std::string percent_encode(std::string_view text, std::string_view also_kept = {});

}  // namespace platform::url
