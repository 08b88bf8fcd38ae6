#pragma once
// The redirects of a POST, tested one way on both clients: a redirect that would turn the POST
// into a GET without its body (301, 302, 303) is the POST's answer, one that sends the body again
// (307, 308) is followed with it.
//
//     testkit::add_post_redirect_routes(server);
//     testkit::run_post_redirect_table([&](const std::string& path) { return base + path; });
#include <httplib.h>

#include <functional>
#include <string>

namespace testkit {

// POST "/post-redirect/CODE/NAME": status CODE, the body "moved", Location "/post-target/NAME".
// POST "/post-redirect-relative/NAME": 307 to "../post-target/NAME", relative to itself.
// POST "/post-loop/NAME": 307 to itself, without end.
// GET and POST "/post-target/NAME": 200 "took METHOD BODY".
// GET "/post-arrivals/NAME": what reached the target and the loop, one "METHOD BODY" a line.
void add_post_redirect_routes(httplib::Server& server);

// Runs the table of cases against a server with the routes above.
void run_post_redirect_table(const std::function<std::string(const std::string& path)>& url);

}  // namespace testkit
