/*
 * Checks what the HTTP client does with a redirected POST, by comparing both the answer the caller
 * gets and the requests that reached the redirect's target. add_post_redirect_routes sets up the
 * server, whose handlers share one Arrivals log; run_post_redirect_table sends one POST per row of
 * CASES, then reads the log back through the server's own GET route, so it needs nothing but a way
 * to build URLs. Each request carries a name of its own, which keeps its log entries apart from
 * the others.
 */
#include "post_redirects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>

#include "platform/http.h"

namespace testkit {
namespace {

namespace http = platform::http;

// What reached the target routes, by name.
class Arrivals {
public:
    void add(const std::string& name, const std::string& what) {
        std::lock_guard<std::mutex> lock(m_);
        seen_[name] += what + "\n";
    }
    std::string of(const std::string& name) {
        std::lock_guard<std::mutex> lock(m_);
        // An unknown name gives an empty string, which is what the 301, 302 and 303 rows expect of
        // the target.
        return seen_[name];
    }

private:
    std::mutex m_;
    std::map<std::string, std::string> seen_;
};

struct Case {
    const char* route;  // followed by "/NAME"
    long status;        // of the answer the caller gets
    const char* body;
    const char* arrived;  // at the target
};

const std::string PAYLOAD = "{\"title\": \"t\"}";

// An empty last field means the target must not be reached at all. In the 307 row the body is sent
// again, so the target logs the method, the payload and a line end, and answers "took " with the
// same text.
const Case CASES[] = {
    {"/post-redirect/301", 301, "moved", ""},
    {"/post-redirect/302", 302, "moved", ""},
    {"/post-redirect/303", 303, "moved", ""},
    {"/post-redirect/307", 200, "took POST {\"title\": \"t\"}", "POST {\"title\": \"t\"}\n"},
    {"/post-redirect/308", 200, "took POST {\"title\": \"t\"}", "POST {\"title\": \"t\"}\n"},
    {"/post-redirect-relative", 200, "took POST {\"title\": \"t\"}", "POST {\"title\": \"t\"}\n"},
};

http::Request post(const std::string& url) {
    http::Request r;
    r.url = url;
    r.method = "POST";
    r.headers = {{"Content-Type", "application/json"}};
    r.body = PAYLOAD;
    r.timeout_seconds = 5;
    r.kind = http::Kind::submission;
    r.own_connection = true;
    return r;
}

std::string arrivals(const std::function<std::string(const std::string&)>& url, const std::string& name) {
    http::Request r;
    r.url = url("/post-arrivals/" + name);
    r.timeout_seconds = 5;
    return http::send(r).body;
}

}  // namespace

void add_post_redirect_routes(httplib::Server& server) {
    // Shared by the handlers, so the log lives as long as the server keeps them.
    auto seen = std::make_shared<Arrivals>();
    server.Post(R"(/post-redirect/(\d+)/(.+))", [](const httplib::Request& req, httplib::Response& res) {
        res.status = std::stoi(req.matches[1]);
        res.set_header("Location", "/post-target/" + std::string(req.matches[2]));
        res.set_content("moved", "text/plain");
    });
    server.Post("/post-redirect-relative/(.+)", [](const httplib::Request& req, httplib::Response& res) {
        res.status = 307;
        // Resolved against /post-redirect-relative/NAME, the ".." drops that folder and gives
        // /post-target/NAME.
        res.set_header("Location", "../post-target/" + std::string(req.matches[1]));
        res.set_content("moved", "text/plain");
    });
    server.Post("/post-loop/(.+)", [seen](const httplib::Request& req, httplib::Response& res) {
        seen->add(req.matches[1], "POST " + req.body);
        res.status = 307;
        res.set_header("Location", req.path);
    });
    // Serves GET as well as POST, so a redirect followed as a GET shows in the log as "GET " and
    // not as a missing route.
    auto target = [seen](const httplib::Request& req, httplib::Response& res) {
        const std::string what = req.method + " " + req.body;
        seen->add(req.matches[1], what);
        res.set_content("took " + what, "text/plain");
    };
    server.Get("/post-target/(.+)", target);
    server.Post("/post-target/(.+)", target);
    server.Get("/post-arrivals/(.+)", [seen](const httplib::Request& req, httplib::Response& res) {
        res.set_content(seen->of(req.matches[1]), "text/plain");
    });
}

void run_post_redirect_table(const std::function<std::string(const std::string& path)>& url) {
    // Differs from run to run, so a second run against the same server does not find the first
    // one's arrivals.
    const std::string run = std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
    for (std::size_t i = 0; i < std::size(CASES); ++i) {
        const Case& c = CASES[i];
        SCOPED_TRACE(c.route);
        const std::string name = run + "-" + std::to_string(i);
        http::Response r = http::send(post(url(std::string(c.route) + "/" + name)));
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.body, c.body);
        EXPECT_EQ(arrivals(url, name), c.arrived);
    }
    // A loop ends as a failure, not as the answer of its last hop.
    const std::string name = run + "-loop";
    EXPECT_THROW(http::send(post(url("/post-loop/" + name))), http::Error);
    // PAYLOAD holds no line end, so each request to the loop adds exactly one.
    const std::string looped = arrivals(url, name);
    EXPECT_EQ(std::count(looped.begin(), looped.end(), '\n'), 31) << "the first request and 30 redirects";
}

}  // namespace testkit
