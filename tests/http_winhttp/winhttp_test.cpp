// The WinHTTP client against the fake servers of vk_fake_https (started by with-fake-https.sh):
// the three failure kinds, both time limits, redirects (a POST's too), the body bound, the bundle's CA and the
// host name enforced, and streams that stop or are cancelled.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

#include "platform/env.h"
#include "platform/http.h"
#include "post_redirects.h"
#include "request_bounds.h"

namespace {

namespace http = platform::http;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Through the environment's UTF-8 road: the fakes' folder name holds letters that the ANSI code
// page of a narrow getenv would lose.
std::string env(const char* name) { return platform::env::get(name).value_or(""); }

enum class Kind { none, status, network, timed_out, other };

// Sends the request and turns the outcome into a value. Any response counts as none, a 404
// included, because send throws no error for a status.
Kind failure_kind(const http::Request& req) {
    try {
        http::send(req);
        return Kind::none;
    } catch (const http::StatusError&) {
        return Kind::status;
    } catch (const http::NetworkError& e) {
        // A time limit arrives as a NetworkError too, and only timed_out() tells it from a refused
        // connection or certificate.
        return e.timed_out() ? Kind::timed_out : Kind::network;
    } catch (const http::Error&) {
        return Kind::other;
    }
}

class WinHttp : public testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes gtest skip the test body, so without the variable no
        // request goes out.
        ASSERT_FALSE(env("VELKARO_FAKE_CA").empty()) << "run through with-fake-https.sh";
        // Kept for TearDown, because the settings are shared with tests outside this fixture.
        previous_ca_ = http::settings().ca_bundle;
        http::settings().ca_bundle = env("VELKARO_FAKE_CA");
    }
    void TearDown() override { http::settings().ca_bundle = previous_ca_; }

    // wine's WinHTTP takes no certificate for an address, so the servers go by name.
    static std::string url(const char* port_variable, const std::string& path) {
        return "https://localhost:" + env(port_variable) + path;
    }
    static http::Request get(const std::string& path, long timeout = 5) {
        http::Request r;
        r.url = url("VELKARO_FAKE_HTTPS_PORT", path);
        r.timeout_seconds = timeout;
        return r;
    }

    std::string previous_ca_;
};

TEST_F(WinHttp, GetGivesStatusReasonHeadersAndBody) {
    auto r = http::send(get("/hello"));
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.reason, "OK");
    EXPECT_EQ(r.body, "hello");
    EXPECT_EQ(r.header("x-greeting"), "from the fake");
    EXPECT_EQ(r.header("Content-Length"), "5");
}

TEST_F(WinHttp, NotFoundIsAStatusForTheCallerNotAFailure) {
    auto r = http::send(get("/missing"));
    EXPECT_EQ(r.status, 404);
    EXPECT_EQ(r.reason, "Not Found");
    EXPECT_EQ(r.body, "no such page");
    // The same response becomes an exception only when the caller asks for it.
    EXPECT_THROW(http::raise_for_status(r, "/missing"), http::StatusError);
}

TEST_F(WinHttp, RedirectIsFollowedToTheFinalResponse) {
    auto r = http::send(get("/redirect"));
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "hello");
    // Location belongs to the redirect response; its absence shows that the headers are those of
    // /hello.
    EXPECT_FALSE(r.header("Location").has_value());
    EXPECT_EQ(r.header("X-Greeting"), "from the fake");
}

TEST_F(WinHttp, PostSendsItsBodyAndHeaders) {
    auto req = get("/echo");
    req.method = "POST";
    req.body = "{\"a\": 1}";
    req.headers = {{"X-Test", "yes"}, {"Content-Type", "application/json"}};
    // The route answers with the body, a "|" and the value of X-Test, so both are checked at once.
    EXPECT_EQ(http::send(req).body, "{\"a\": 1}|yes");
}

TEST_F(WinHttp, UserAgentOfTheSettingsUnlessTheRequestNamesItsOwn) {
    http::settings().user_agent = "Velkaro-test/1";
    auto req = get("/agent");
    EXPECT_EQ(http::send(req).body, "Velkaro-test/1");
    req.headers = {{"User-Agent", "MyUpdater/1.0"}};
    EXPECT_EQ(http::send(req).body, "MyUpdater/1.0");
    // Needed for the next request, and it also leaves no default agent behind for later tests.
    http::settings().user_agent.clear();
    EXPECT_EQ(http::send(get("/agent")).body, "");
}

TEST_F(WinHttp, BodyCutShortOrOverTheBoundIsAnOtherFailure) {
    // The server promises 100 bytes and closes after 4.
    EXPECT_EQ(failure_kind(get("/short")), Kind::other);
    auto req = get("/big");
    // Half of the 2 MiB that /big sends.
    req.max_body_bytes = 1024 * 1024;
    EXPECT_EQ(failure_kind(req), Kind::other);
    // Exactly the size of the body, which must pass: the bound is the largest size allowed, not
    // the first one refused.
    req.max_body_bytes = 2 * 1024 * 1024;
    EXPECT_EQ(http::send(req).body.size(), 2u * 1024 * 1024);
}

TEST_F(WinHttp, RefusedServersAreNetworkFailures) {
    struct Case {
        const char* what;
        std::string url;
    };
    for (const auto& c : {Case{"CA not the bundle's", url("VELKARO_FAKE_FOREIGN_PORT", "/hello")},
                          Case{"certificate for another host", url("VELKARO_FAKE_OTHER_HOST_PORT", "/hello")},
                          Case{"nothing listens", "https://localhost:9/hello"}}) {
        SCOPED_TRACE(c.what);
        // Built by hand, since get() aims at the main server, whose certificate is accepted.
        http::Request req;
        req.url = c.url;
        req.timeout_seconds = 5;
        EXPECT_EQ(failure_kind(req), Kind::network);
    }
}

TEST_F(WinHttp, TimeLimitsBoundEachWaitAndTheWholeTransfer) {
    struct Case {
        const char* path;
        long wait;
        bool short_bounds;  // the kind's bound of a second, not the built one
        Kind expected;
        milliseconds within;
    };
    for (const auto& c : {Case{"/silent", 1, false, Kind::timed_out, milliseconds(2500)},
                          Case{"/drip", 2, true, Kind::timed_out, milliseconds(2500)},
                          // 4 s in all, twice the wait, but never a silence of a tenth of it.
                          Case{"/drip", 2, false, Kind::none, milliseconds(8000)}}) {
        SCOPED_TRACE(std::string(c.path) + " wait " + std::to_string(c.wait) + (c.short_bounds ? " short" : ""));
        std::optional<testkit::ShortBounds> bounds;
        if (c.short_bounds) bounds.emplace();
        auto started = Clock::now();
        EXPECT_EQ(failure_kind(get(c.path, c.wait)), c.expected);
        EXPECT_LT(Clock::now() - started, c.within);
    }
}

// The same table as the other system's client runs, against the fake's dripping routes.
TEST_F(WinHttp, EveryKindEndsWithinItsBoundAndLeavesNothingBehind) {
    testkit::run_bound_table([](const std::string& path) { return url("VELKARO_FAKE_HTTPS_PORT", path); });
}

// The same table as the other system's client runs.
TEST_F(WinHttp, PostFollowsOnlyTheRedirectsThatSendItsBodyAgain) {
    testkit::run_post_redirect_table([](const std::string& path) { return url("VELKARO_FAKE_HTTPS_PORT", path); });
}

// The session keeps its connections: the fake sees each call anew, over the connection already
// open. (Wine keeps one pool of connections for the whole process, so a new session, which on
// Windows opens new ones, shows nothing here.) A kept connection serves no request under a trust
// that refuses its server.
TEST_F(WinHttp, EveryCallReachesTheServerOverTheConnectionAlreadyOpen) {
    const std::string first = http::send(get("/peer")).body;
    EXPECT_EQ(http::send(get("/peer")).body, first);
    EXPECT_NE(http::send(get("/count")).body, http::send(get("/count")).body);
    // A request of its own connection leaves none behind for the next. (On Windows its session
    // of its own also keeps it from taking the kept one; wine's one pool may hand it that one.)
    auto own = get("/peer");
    own.own_connection = true;
    const std::string second = http::send(own).body;
    EXPECT_NE(http::send(own).body, second);
    EXPECT_NE(http::send(get("/peer")).body, second);

    http::settings().ca_bundle = env("VELKARO_FAKE_FOREIGN_CA");
    EXPECT_EQ(failure_kind(get("/peer")), Kind::network);
    http::settings().ca_bundle = env("VELKARO_FAKE_CA");
    EXPECT_EQ(http::send(get("/hello")).body, "hello");
}

class WinHttpStream : public WinHttp {
protected:
    // Streams a path with handlers that accept everything and note status, pieces and bytes in the
    // members. They are added to and not reset, so a second download in one test would continue
    // the counts of the first.
    http::Response download(const std::string& path) {
        return http::stream(get(path), {[this](const http::Response& h) {
                                            status_seen = h.status;
                                            return true;
                                        },
                                        [this](const char* d, std::size_t n) {
                                            ++pieces;
                                            body.append(d, n);
                                            return true;
                                        }});
    }
    long status_seen = 0;
    int pieces = 0;
    std::string body;
};

TEST_F(WinHttpStream, DownloadArrivesInPieces) {
    auto r = download("/download");
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(status_seen, 200);
    EXPECT_TRUE(r.body.empty());
    EXPECT_GT(pieces, 1);
    // Fatal, because front() and back() below must not be called on an empty string.
    ASSERT_EQ(body.size(), 256u * 1024);
    EXPECT_EQ(body.front(), 'a');
    // The letter rises by one per 16 KiB: the last piece starts at 240 KiB, and 240 / 16 = 15
    // steps after 'a' is 'p'.
    EXPECT_EQ(body.back(), 'p');
}

TEST_F(WinHttpStream, CancelEndsTheTransferAsAnOtherFailure) {
    // Mid-body, and while the server says nothing at all (the cancel is asked even then).
    struct Case {
        const char* path;
        // Gets the bytes received so far and the time since the start; true asks for the transfer
        // to end.
        std::function<bool(const std::string& body, Clock::duration since)> cancel;
    };
    // The first row cancels once a byte has arrived. The second cancels after 800 ms, when /silent
    // has sent nothing yet, so the question cannot depend on data coming in.
    for (const auto& c : {Case{"/download", [](const std::string& b, Clock::duration) { return !b.empty(); }},
                          Case{"/silent", [](const std::string&, Clock::duration t) { return t > milliseconds(800); }}}) {
        SCOPED_TRACE(c.path);
        // Both rows collect into the same member, and leftover bytes would make the first
        // condition true at once.
        body.clear();
        auto started = Clock::now();
        http::StreamHandlers handlers{[](const http::Response&) { return true; },
                                      [this](const char* d, std::size_t n) { return body.append(d, n), true; },
                                      [&] { return c.cancel(body, Clock::now() - started); }};
        try {
            http::stream(get(c.path), handlers);
            ADD_FAILURE() << "no failure";
        } catch (const http::NetworkError& e) {
            ADD_FAILURE() << "network failure: " << e.what();
        } catch (const http::Error&) {
        }
        EXPECT_LT(body.size(), 256u * 1024);
        // Below both the 4 s delay of /silent and the 5 s wait that get() sets, so neither can be
        // what ended the call.
        EXPECT_LT(Clock::now() - started, milliseconds(2500));
    }
}

TEST_F(WinHttpStream, HeadersHandlerThatDeclinesReadsNoBody) {
    bool chunk_seen = false;
    // The 404 makes the handler answer false, yet the call returns the response and does not
    // throw.
    auto r = http::stream(get("/missing"), {[](const http::Response& h) { return h.status == 200; },
                                            [&](const char*, std::size_t) { return chunk_seen = true; }});
    EXPECT_EQ(r.status, 404);
    EXPECT_FALSE(chunk_seen);
}

}  // namespace
