#pragma once
// The address of a web search for a question: the web-search page "/search" with the question
// in its single query key "q".
#include <string>
#include <string_view>

namespace websearch {

// `text` as UTF-8 bytes: ASCII letters, digits and "_.-~/" stay, every other byte becomes "%"
// and two upper-case hexadecimal digits (a blank is %20, never "+").
std::string percent_encode(std::string_view text);

// Where the searches go; tests point it at their own address.
struct Settings {
    std::string host;  // scheme and host, no path; the build's VELKARO_WEB_SEARCH by default
};
Settings& settings();

// The web-search host followed by "/search?q=" and the encoded question.
std::string search_url(const std::string& question);

}  // namespace websearch
