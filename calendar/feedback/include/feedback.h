#pragma once
// What the feedback dialog sends: the attachment read from a chosen log file, the client's
// system information and the payload, in the key order the maker's server reads, and the POST.
#include <chrono>
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/http.h"
#include "platform/sysinfo.h"

namespace feedback {

// An attachment bigger than this is refused rather than held in memory and sent.
inline constexpr std::size_t MAX_ATTACHMENT_BYTES = 5u * 1024u * 1024u;

// The attachment could not be read; what() is the reason shown to the user.
class ReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Attachment {
    std::string file_name;  // last component of the chosen path
    std::string text;       // UTF-8, invalid bytes as U+FFFD, a byte-order mark kept
};

// The chosen path qualifies when it is not empty, ends in ".log" (exactly, lower case) and
// exists; no value otherwise. Throws ReadError when a qualifying file cannot be read.
std::optional<Attachment> read_attachment(const std::string& path);

// "YYYY-MM-DDTHH:MM:SS.ffffffZ" in UTC, the fraction left out when the microseconds are 0.
std::string format_report_time(std::chrono::system_clock::time_point t);

// The system information sent under "system_info_client", from the time, the system's
// description and the client address taken in that order at one press of Submit.
nlohmann::ordered_json build_system_info(std::chrono::system_clock::time_point now,
                                         const platform::sysinfo::Description& system,
                                         const std::string& ip_address);

// The request body; title and message already trimmed.
nlohmann::ordered_json build_payload(const std::string& computer_name, const std::string& title,
                                     const std::string& message,
                                     const std::optional<Attachment>& attachment,
                                     nlohmann::ordered_json system_info);

// Of an answer other than 200, at most this much of the body is read: it is shown in a box, and
// a server's long error page must not hold the window.
inline constexpr std::size_t MAX_ANSWER_BYTES = 64u * 1024u;

// Sends the payload to the feedback endpoint and returns the answer whatever its status: of a
// 200 without its body, of any other the first MAX_ANSWER_BYTES of it. A redirect that would
// send a GET without the payload (301, 302, 303) is the answer. Throws platform::http::Error
// when the request fails.
platform::http::Response post_feedback(const nlohmann::ordered_json& payload);

// Settings, with the build's values as defaults; tests point them at a fake server.
struct Settings {
    std::string endpoint;       // the maker's server followed by "/feedback.php"
    long timeout_seconds = 15;  // on the connection and on each wait for data
    // A public IPv4 address toward which the outbound interface is found (nothing is sent).
    std::string ip_probe_address;
};
Settings& settings();

}  // namespace feedback
