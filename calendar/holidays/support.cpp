#include "holidays/support.h"

#include <fmt/format.h>

#include "config.h"
#include "holidays.h"
#include "nvda.h"
#include "platform/http.h"

namespace holidays {

const vlog::Logger& logger() {
    static const vlog::Logger& log = vlog::get("holidays");
    return log;
}

void speak_translated(const std::string& text, const std::string& lang_val) {
    const std::string translated = config::get_translation_func()(text);
    std::string spoken;
    try {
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
    request.total_timeout_seconds = settings().total_timeout_seconds;
    request.max_body_bytes = settings().max_response_bytes;
    auto response = platform::http::send(request);
    platform::http::raise_for_status(response, url);
    return std::move(response.body);
}

std::string path_segment(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        const bool unreserved = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
                                (c >= 'a' && c <= 'z') || c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0xF];
        }
    }
    return out;
}

}  // namespace holidays
