#include "build_settings.h"
#include "feedback.h"
#include "jsonw.h"

namespace feedback {

Settings& settings() {
    static Settings s{std::string(build_settings::MAKER_SERVER) + "/feedback.php", 15,
                      build_settings::IP_PROBE_ADDRESS};
    return s;
}

platform::http::Response post_feedback(const nlohmann::ordered_json& payload) {
    platform::http::Request req;
    req.url = settings().endpoint;
    req.method = "POST";
    req.headers = {{"Content-Type", "application/json"}};
    req.body = jsonw::dumps(payload);
    req.timeout_seconds = settings().timeout_seconds;
    req.kind = platform::http::Kind::submission;
    // Sent once a press: never again by the transport over a kept connection the server closed.
    req.own_connection = true;
    return platform::http::send(req);
}

}  // namespace feedback
