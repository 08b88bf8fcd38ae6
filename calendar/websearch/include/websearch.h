#pragma once
// The address of a web search for a question: the web-search page "/search" with the question
// in its single query key "q".
#include <string>
#include <string_view>

namespace websearch {

// `text` as UTF-8 bytes: ASCII letters, digits and "_.-~/" stay, every other byte becomes "%"
// and two upper-case hexadecimal digits (a blank is %20, never "+").
std::string percent_encode(std::string_view text);

// The web-search host followed by "/search?q=" and the encoded question.
std::string search_url(const std::string& question);

// The web-search host (scheme and host, no path), the build's value by default; tests change it.
std::string& host();

}  // namespace websearch
