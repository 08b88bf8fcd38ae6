#pragma once
// The bounds of every kind of request both programs make, tested one way on both clients: the
// routes of a fake that drips its answers, the table of cases that runs against them, and short
// bounds for tests of the modules that make those requests.
//
//     testkit::add_bound_routes(server);                          // on any fake server
//     testkit::run_bound_table([&](const std::string& path) { return base + path; });
#include <httplib.h>

#include <functional>
#include <optional>
#include <string>

#include "platform/http.h"

namespace testkit {

// GET and POST "/drip/NAME": status 200, then one byte every half second without end.
// POST "/stall/NAME": reads none of the body for 20 s, then answers.
// "/moving/NAME": 1400 bytes a second for 33 s: slow, but never below a file's rate.
// "/drips/NAME": how many answers of "/drip/NAME" are still being sent, as text.
void add_bound_routes(httplib::Server& server);

// Runs every kind of request of both programs, all at once, against a server with the routes
// above (`url` turns a path into its address): each ends in its kind's time-out failure within
// its bound and a second (a slow but moving file of Updater's arrives whole), and leaves nothing
// behind: no answer still being sent, no file in the folder of a download. Takes as long as the
// slowest case, the built bounds (platform::http::BOUNDS) being in force.
void run_bound_table(const std::function<std::string(const std::string& path)>& url);

// Bounds of a second in place of the built ones while it lives, so that a module's test against
// a dripping server ends soon: of every kind, or of `only` that kind (which then shows that a
// module's requests are of that kind); the built ones are back afterwards.
class ShortBounds {
public:
    explicit ShortBounds(std::optional<platform::http::Kind> only = std::nullopt);
    ~ShortBounds();
    ShortBounds(const ShortBounds&) = delete;
    ShortBounds& operator=(const ShortBounds&) = delete;

private:
    platform::http::Bounds previous_;
};

}  // namespace testkit
