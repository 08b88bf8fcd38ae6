#include <algorithm>

#include "build_settings.h"
#include "feedback.h"
#include "jsonw.h"

namespace feedback {

Settings& settings() {
    // Built on the first call and handed out by reference, so a change made by a caller applies to
    // later posts.
    static Settings s{std::string(build_settings::MAKER_SERVER) + "/feedback.php", 15,
                      build_settings::IP_PROBE_ADDRESS};
    return s;
}

namespace {

namespace http = platform::http;

// Thrown by the receiver once it holds as much of an error answer as is shown.
struct EnoughOfTheBody {};

http::Request request_for(const nlohmann::ordered_json& payload) {
    http::Request req;
    req.url = settings().endpoint;
    req.method = "POST";
    req.headers = {{"Content-Type", "application/json"}};
    req.body = jsonw::dumps(payload);
    req.timeout_seconds = settings().timeout_seconds;
    req.kind = http::Kind::submission;
    // Sent once a press: never again by the transport over a kept connection the server closed.
    req.own_connection = true;
    return req;
}

}  // namespace

http::Response post_feedback(const nlohmann::ordered_json& payload) {
    // Of a 200 only the status counts; of any other answer its beginning is shown.
    http::Response answer;
    std::string body;
    http::StreamHandlers handlers;
    handlers.on_headers = [&answer](const http::Response& head) {
        answer = head;
        return head.status != 200;
    };
    handlers.on_chunk = [&body](const char* data, std::size_t size) {
        const std::size_t room = MAX_ANSWER_BYTES - body.size();
        body.append(data, std::min(size, room));
        if (size >= room) throw EnoughOfTheBody{};
        return true;
    };
    try {
        answer = http::stream(request_for(payload), handlers);
    } catch (const EnoughOfTheBody&) {
    }
    answer.body = std::move(body);
    return answer;
}

}  // namespace feedback
