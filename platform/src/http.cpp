// What both HTTPS clients share: the response's header look-up, the status checks, the settings
// and the reading of status and header lines.
#include "platform/http.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "http_lines.h"

namespace platform::http {
namespace {

// Header names compare without regard to case. The size test comes first because std::equal reads
// as many characters of b as a has.
bool iequals(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // std::tolower is undefined for negative values, which a plain char may hold for
               // bytes above 127.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string trim(std::string s) {
    auto not_space = [](unsigned char c) { return !std::isspace(c); };
    s.erase(s.begin(), std::find_if(s.begin(), s.end(), not_space));
    // base() of the reverse search points just past the last character kept; a string of blanks is
    // already empty here.
    s.erase(std::find_if(s.rbegin(), s.rend(), not_space).base(), s.end());
    return s;
}

}  // namespace

namespace lines {

void read_status(const std::string& line, Response& response) {
    auto sp1 = line.find(' ');
    if (sp1 == std::string::npos) return;
    auto sp2 = line.find(' ', sp1 + 1);
    // For "HTTP/1.1 404 Not Found" sp1 is 8 and sp2 is 12, so three characters from index 9 give
    // 404. Without a second space the count is huge and substr stops at the end of the line.
    response.status = std::atol(line.substr(sp1 + 1, sp2 - sp1 - 1).c_str());
    if (sp2 != std::string::npos) response.reason = trim(line.substr(sp2 + 1));
}

void read_header(const std::string& line, Response& response) {
    auto colon = line.find(':');
    if (colon != std::string::npos)
        response.headers.emplace_back(trim(line.substr(0, colon)), trim(line.substr(colon + 1)));
}

}  // namespace lines

std::optional<std::string> Response::header(const std::string& name) const {
    // When a header was received more than once, the first one wins.
    for (const auto& [k, v] : headers)
        if (iequals(k, name)) return v;
    return std::nullopt;
}

void check_status(const Response& response, const std::string& url, long lo, long hi) {
    // Both ends of the range are accepted: with 200 and 299, status 299 passes and 300 throws.
    if (response.status < lo || response.status > hi)
        throw StatusError(response.status, response.reason, url);
}

void raise_for_status(const Response& response, const std::string& url) {
    if (response.status >= 400 && response.status <= 599)
        throw StatusError(response.status, response.reason, url);
}

Settings& settings() {
    // Never destroyed: detached workers may still send.
    static auto* s = [] {
        auto* made = new Settings;
        made->ca_bundle = VELKARO_CA_BUNDLE;
        return made;
    }();
    return *s;
}

}  // namespace platform::http
