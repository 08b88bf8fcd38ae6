/*
 * Builds a search address from the configured host, a fixed path and the encoded question.
 */
#include "websearch.h"

#include "build_settings.h"
#include "platform/url.h"

namespace websearch {

std::string percent_encode(std::string_view text) { return platform::url::percent_encode(text, "/"); }

std::string search_url(const std::string& question) {
    return settings().host + "/search?q=" + percent_encode(question);
}

Settings& settings() {
    // Handed out by reference, so a changed host applies to later searches.
    static Settings s{build_settings::WEB_SEARCH};
    return s;
}

}  // namespace websearch
