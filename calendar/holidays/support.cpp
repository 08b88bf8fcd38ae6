/*
 * Gives the holiday code its logger, its spoken messages and its HTTP requests, taking request
 * limits from the shared settings at each call.
 */
#include "holidays/support.h"

#include <fmt/format.h>

#include "config.h"
#include "holidays.h"
#include "nvda.h"
#include "platform/http.h"
#include "platform/url.h"

namespace holidays {

const vlog::Logger& logger() {
    static const vlog::Logger& log = vlog::get("holidays");
    return log;
}

void speak_translated(const std::string& text, const std::string& lang_val) {
    const std::string translated = config::get_translation_func()(text);
    std::string spoken;
    try {
        // The translation is itself the format string: a text without {lang_val} ignores the
        // argument, while a literal brace must be doubled.
        spoken = fmt::format(fmt::runtime(translated), fmt::arg("lang_val", lang_val));
    } catch (const fmt::format_error&) {
        // A catalogue entry with broken placeholders must not silence the message.
        spoken = fmt::format(fmt::runtime(text), fmt::arg("lang_val", lang_val));
    }
    nvda::speak(spoken);
}

std::string fetch_body(const std::string& url) {
    platform::http::Request request;
    request.url = url;
    request.timeout_seconds = settings().request_timeout_seconds;
    request.kind = platform::http::Kind::year_data;
    request.max_body_bytes = settings().max_response_bytes;
    auto response = platform::http::send(request);
    // Checked before the body is handed on, so an error page is not returned as if it were holiday
    // data.
    platform::http::raise_for_status(response, url);
    return std::move(response.body);
}

std::string path_segment(const std::string& text) { return platform::url::percent_encode(text); }

}  // namespace holidays
