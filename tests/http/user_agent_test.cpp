// The client's own User-Agent, as a server sees it: sent with every request unless the request
// names one itself, which then is the only one.
#include "fixture.h"

namespace http_test {
namespace {

// Runs a table of requests against a route that records the User-Agent values it receives, and
// compares them with the row's list. Each row goes to both servers; before each request the
// default agent is written to the shared settings and the record is emptied. The list holds one
// value where an agent is expected and none where neither the settings nor the request names one.
struct UserAgentCase {
    const char* name;
    std::string default_agent;
    http::Headers headers;
    std::string method;
    bool streamed;
    std::vector<std::string> seen;
};

class UserAgent : public HttpServers {
protected:
    // The settings outlive the test, so the default is cleared here to keep it from going out with
    // the requests of later tests.
    void TearDown() override { http::settings().user_agent.clear(); }
};

TEST_F(UserAgent, DefaultGoesWithEveryRequestUnlessTheRequestNamesItsOwn) {
    std::vector<std::string> seen;
    auto record = [&seen](const httplib::Request& req, httplib::Response& res) {
        // Collects each occurrence of the header and not just the first, so a default sent beside
        // the request's own agent would give two entries.
        auto n = req.get_header_value_count("User-Agent");
        for (std::size_t i = 0; i < n; ++i) seen.push_back(req.get_header_value("User-Agent", i));
        res.set_content("ok", "text/plain");
    };
    get("/agent", record);
    post("/agent", record);
    start();
    const std::vector<UserAgentCase> cases{
        {"get", "Velkaro/1.0.0-Beta.3", {}, "GET", false, {"Velkaro/1.0.0-Beta.3"}},
        {"json post", "Velkaro/1.0.0-Beta.3", {{"Content-Type", "application/json"}}, "POST", false,
         {"Velkaro/1.0.0-Beta.3"}},
        {"stream", "Velkaro/1.0.0-Beta.3", {}, "GET", true, {"Velkaro/1.0.0-Beta.3"}},
        {"own agent", "Velkaro/1.0.0-Beta.3", {{"User-Agent", "MyUpdater/1.0"}}, "GET", true, {"MyUpdater/1.0"}},
        {"no default", "", {}, "GET", false, {}},
    };
    for (const auto& c : cases) {
        for (const auto& base : bases()) {
            SCOPED_TRACE(std::string(c.name) + " " + base);
            http::settings().user_agent = c.default_agent;
            // Without this the TLS round would still hold the value recorded in the plain round.
            seen.clear();
            auto request = get_request(base + "/agent");
            request.method = c.method;
            request.headers = c.headers;
            request.body = c.method == "POST" ? "{}" : "";
            if (c.streamed) {
                http::stream(request, {nullptr, [](const char*, std::size_t) { return true; }});
            } else {
                EXPECT_EQ(http::send(request).status, 200);
            }
            // The handler records before it answers, so the list is complete once the call has
            // returned.
            EXPECT_EQ(seen, c.seen);
        }
    }
}

}  // namespace
}  // namespace http_test
