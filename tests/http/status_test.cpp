// Responses as the caller sees them: status, reason phrase, headers, redirects, POST bodies.
#include "fixture.h"
#include "post_redirects.h"

namespace http_test {
namespace {

using testing::ElementsAre;

// One row of the status table. The two flags differ only for 304: it lies outside 200..299, so
// check_status throws, yet below 400, so raise_for_status lets it pass.
struct StatusCase {
    int status;
    const char* reason;
    bool fails_check;  // check_status: outside 200..299
    bool fails_raise;  // raise_for_status: 400..599
};

TEST_F(HttpServers, StatusAndReasonReachTheCallerAndTheTwoChecksTellThemApart) {
    get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
        // The pattern admits digits only, so stoi has a number to parse; the codes of the table
        // are what keeps it in range.
        res.status = std::stoi(req.matches[1]);
        // 204 and 304 have no body: one sent anyway would be read as the next answer on the
        // connection the client keeps.
        if (res.status != 204 && res.status != 304)
            res.set_content("body of " + std::string(req.matches[1]), "text/plain");
    });
    start();
    for (const auto& c : std::vector<StatusCase>{{200, "OK", false, false},
                                                 {204, "No Content", false, false},
                                                 {304, "Not Modified", true, false},
                                                 {404, "Not Found", true, true},
                                                 {500, "Internal Server Error", true, true},
                                                 {503, "Service Unavailable", true, true}}) {
        for (const auto& base : bases()) {
            SCOPED_TRACE(base + " " + std::to_string(c.status));
            // The whole URL is kept in a variable because both checks take it and the expected
            // message ends with it.
            std::string url = base + "/status/" + std::to_string(c.status);
            auto r = http::send(get_request(url));
            EXPECT_EQ(r.status, c.status);
            EXPECT_EQ(r.reason, c.reason);
            // Each way out of the try tests the same flag: a missing throw fails at EXPECT_FALSE,
            // an unexpected one at EXPECT_TRUE in the handler. For 404 the message must read "404
            // Not Found for url: " and then the URL.
            try {
                http::check_status(r, url);
                EXPECT_FALSE(c.fails_check);
            } catch (const http::StatusError& e) {
                EXPECT_TRUE(c.fails_check);
                EXPECT_EQ(e.status, c.status);
                EXPECT_EQ(e.reason, c.reason);
                EXPECT_STREQ(e.what(), (std::to_string(c.status) + " " + c.reason + " for url: " + url).c_str());
            }
            if (c.fails_raise) {
                EXPECT_THROW(http::raise_for_status(r, url), http::StatusError);
            } else {
                EXPECT_NO_THROW(http::raise_for_status(r, url));
            }
            // An error status keeps its body: the caller may want to log it.
            if (c.status >= 400) {
                EXPECT_EQ(r.body, "body of " + std::to_string(c.status));
            }
        }
    }
}

// Each code takes two hops, for example /hop/307 to /hop2 to /final. Both hops and the end answer
// differently, so a response seen too early shows in the status, the headers or the body.
TEST_F(HttpServers, RedirectsAreFollowedAndOnlyTheFinalResponseIsSeen) {
    for (int code : {301, 302, 303, 307, 308}) {
        get("/hop/" + std::to_string(code), [code](const httplib::Request&, httplib::Response& res) {
            res.status = code;
            // A path without scheme or host lets one route serve both servers: the client resolves
            // it against the address it has just asked.
            res.set_header("Location", "/hop2");
            // This header and the body below exist only on the first hop, as marks that must not
            // reach the caller.
            res.set_header("X-Hop", "first");
            res.set_content("moved away", "text/plain");
        });
    }
    get("/hop2", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/final", 302); });
    get("/final", [](const httplib::Request&, httplib::Response& res) {
        res.set_header("X-Final", "yes");
        res.set_content("arrived", "text/plain");
    });
    start();
    // The codes must match those registered above, since each has a route of its own.
    for (int code : {301, 302, 303, 307, 308}) {
        for (const auto& base : bases()) {
            SCOPED_TRACE(base + " " + std::to_string(code));
            auto r = http::send(get_request(base + "/hop/" + std::to_string(code)));
            EXPECT_EQ(r.status, 200);
            EXPECT_EQ(r.body, "arrived");
            EXPECT_EQ(r.header("X-Final"), "yes");
            EXPECT_EQ(r.header("X-Hop"), std::nullopt);

            // A list rather than a single value, so that a headers handler called for a redirect
            // as well would show up as an additional element.
            std::vector<long> statuses;
            std::string streamed;
            // The handlers return true to go on with the transfer; the comma supplies that value
            // after the append or push_back.
            http::stream(get_request(base + "/hop/" + std::to_string(code)),
                         {[&](const http::Response& h) { return statuses.push_back(h.status), true; },
                          [&](const char* d, std::size_t n) { return streamed.append(d, n), true; }});
            EXPECT_THAT(statuses, ElementsAre(200));
            // Had a redirect's body been streamed too, "moved away" would stand in front of
            // "arrived".
            EXPECT_EQ(streamed, "arrived");
        }
    }
}

// The Windows client runs the same table (tests/http_winhttp).
TEST(PostRedirects, OnlyThoseThatSendTheBodyAgainAreFollowed) {
    // Locals are destroyed in reverse order, so the running threads go first, then the servers
    // they were given, and the certificates last. Keep the declarations in this order.
    testkit::TestCertificates certs;
    httplib::Server plain;
    httplib::SSLServer tls(certs.cert_file().c_str(), certs.key_file().c_str());
    testkit::add_post_redirect_routes(plain);
    testkit::add_post_redirect_routes(tls);
    testkit::ServerThread plain_running(plain), tls_running(tls);
    for (const auto& base : {plain_running.url(), tls_running.url()}) {
        SCOPED_TRACE(base);
        testkit::run_post_redirect_table([&](const std::string& path) { return base + path; });
    }
}

TEST_F(HttpServers, HeadersAreReadWhateverTheirCase) {
    get("/h", [](const httplib::Request&, httplib::Response& res) {
        // Two spaces lead and one trails: the caller must get the value without them, but with the
        // inner space intact.
        res.set_header("X-Custom-Thing", "  spaced value ");
        res.set_content("{}", "application/json");
    });
    start();
    auto r = http::send(get_request(plain("/h")));
    for (const char* name : {"X-Custom-Thing", "x-custom-thing", "X-CUSTOM-THING"})
        EXPECT_EQ(r.header(name), "spaced value") << name;
    EXPECT_EQ(r.header("content-type"), "application/json");
    // An absent header gives nullopt, which keeps it distinct from one that is present but empty.
    EXPECT_EQ(r.header("X-Absent"), std::nullopt);
}

TEST_F(HttpServers, PostSendsTheJsonBodyAndTheCallersHeaders) {
    // The answer joins both headers and the body with "|", so a single comparison in the client
    // shows all three arrived unchanged.
    post("/feedback.php", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(req.get_header_value("Content-Type") + "|" + req.get_header_value("User-Agent") + "|" +
                            req.body,
                        "text/plain");
    });
    start();
    // Large enough that the client asks the server to continue first.
    std::string body = R"({"name": "T\u00e9st", "message": ")" + std::string(5000, 'x') + "\"}";
    for (const auto& base : bases()) {
        http::Request req = get_request(base + "/feedback.php");
        // get_request leaves the method alone, and this path has only a POST route, so the method
        // has to be set here.
        req.method = "POST";
        req.headers = {{"Content-Type", "application/json"}, {"User-Agent", "MyUpdater/1.0"}};
        req.body = body;
        auto r = http::send(req);
        EXPECT_EQ(r.status, 200) << base;
        EXPECT_EQ(r.body, "application/json|MyUpdater/1.0|" + body) << base;
    }
}

}  // namespace
}  // namespace http_test
