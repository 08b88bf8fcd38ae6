// Failures as the three kinds callers tell apart: network (unreachable, TLS, time-out) and other
// (a body cut short or too large, a receiver that stops), and the two time limits: one on each
// wait for data, one on the whole transfer.
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include <openssl/ssl.h>

#include "fixture.h"
#include "request_bounds.h"

namespace http_test {
namespace {

using Clock = std::chrono::steady_clock;

enum class Kind { Network, Other };

// Runs the request and names the kind of failure it raised; fails the test when it succeeded.
Kind failure_kind(const http::Request& req, std::string* why = nullptr) {
    try {
        http::send(req);
    } catch (const http::StatusError&) {
        ADD_FAILURE() << "status failure from " << req.url;
    } catch (const http::NetworkError& e) {
        if (why) *why = e.what();
        return Kind::Network;
    } catch (const http::Error& e) {
        if (why) *why = e.what();
        return Kind::Other;
    }
    ADD_FAILURE() << "no failure from " << req.url;
    return Kind::Other;
}

void cut_short(const httplib::Request&, httplib::Response& res) {
    res.set_content_provider(100, "text/plain", [](size_t offset, size_t, httplib::DataSink& sink) {
        if (offset > 0) return false;
        sink.write("only half of the body, then nothing more.", 41);
        return true;
    });
}

class HttpFailures : public HttpServers {
protected:
    void SetUp() override {
        get("/short", cut_short);
        get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(3 * 1024 * 1024, 'b'), "application/octet-stream");
        });
        get("/silent", [this](const httplib::Request&, httplib::Response& res) {
            wait_for_release();
            res.set_content("late", "text/plain");
        });
        get("/stall", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(1000, "text/plain", [this](size_t offset, size_t, httplib::DataSink& sink) {
                if (offset > 0) wait_for_release();
                sink.write(std::string(500, 's').data(), 500);
                return true;
            });
        });
        get("/trickle", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink& sink) {
                if (offset >= 8) return sink.done(), true;
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                sink.write("t", 1);
                return true;
            });
        });
        start();
    }
    void TearDown() override { released_ = true; }
    void wait_for_release() {
        for (int i = 0; i < 1000 && !released_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

    std::atomic<bool> released_{false};
};

TEST_F(HttpFailures, UnreachableAndUntrustedServersAreNetworkFailures) {
    struct Case {
        std::string url, says;
        int code;
    };
    httplib::SSLServer foreign(certs_.foreign_cert_file().c_str(), certs_.foreign_key_file().c_str());
    testkit::ServerThread foreign_running(foreign);
    for (const auto& c : std::vector<Case>{
             {"http://127.0.0.1:9/x", "127.0.0.1", 7},                                     // nothing listens
             {foreign_running.url("/x"), "certificate", 60},                               // CA not trusted
             {"https://127.0.0.1:" + std::to_string(plain_port()) + "/x", "", 35}}) {  // not TLS
        SCOPED_TRACE(c.url);
        try {
            http::send(get_request(c.url));
            ADD_FAILURE() << "no failure";
        } catch (const http::NetworkError& e) {
            EXPECT_EQ(e.code, c.code) << e.what();
            EXPECT_THAT(e.what(), testing::HasSubstr(c.says));
            EXPECT_FALSE(e.timed_out());
        }
    }
}

TEST_F(HttpFailures, BodiesCutShortOrTooLargeAreOtherFailures) {
    for (const auto& base : bases()) {
        SCOPED_TRACE(base);
        std::string why;
        EXPECT_EQ(failure_kind(get_request(base + "/short"), &why), Kind::Other);
        EXPECT_THAT(why, testing::HasSubstr("59 bytes remaining"));
        http::Request big = get_request(base + "/big");
        big.max_body_bytes = 1024 * 1024;
        EXPECT_EQ(failure_kind(big, &why), Kind::Other);
    }
}

TEST_F(HttpFailures, ServerThatAcceptsAndNeverAnswersTimesOut) {
    for (const char* path : {"/silent", "/stall"}) {
        SCOPED_TRACE(path);
        auto started = Clock::now();
        try {
            http::send(get_request(plain(path), 1));
            ADD_FAILURE() << "no failure";
        } catch (const http::NetworkError& e) {
            EXPECT_TRUE(e.timed_out()) << e.what();
            EXPECT_THAT(e.what(), testing::StartsWith("timed out"));
        }
        EXPECT_LT(Clock::now() - started, std::chrono::milliseconds(3500));
    }
}

TEST_F(HttpFailures, TimeLimitBoundsEachWaitNotTheWholeTransfer) {
    // Eight pieces 300 ms apart: 2.4 s in all, well over the 1 s limit, but never a 1 s silence.
    auto r = http::send(get_request(plain("/trickle"), 1));
    EXPECT_EQ(r.body, "tttttttt");
}

// The bound of the request's kind, shortened to a second here, ends a transfer whose waits never
// run out; one that ends within it is not touched.
TEST_F(HttpFailures, TheKindsBoundEndsTheWholeTransfer) {
    testkit::ShortBounds bounds;
    for (const auto& base : bases()) {
        SCOPED_TRACE(base);
        auto started = Clock::now();
        try {
            http::send(get_request(base + "/trickle", 1));
            ADD_FAILURE() << "no failure";
        } catch (const http::NetworkError& e) {
            EXPECT_TRUE(e.timed_out()) << e.what();
            EXPECT_THAT(e.what(), testing::StartsWith("timed out"));
        }
        EXPECT_LT(Clock::now() - started, std::chrono::milliseconds(1800));
    }
    http::settings().bounds.text.total_seconds = 5;
    EXPECT_EQ(http::send(get_request(plain("/trickle"), 1)).body, "tttttttt");
}

// A thread's deadline holds over each request it sends, the earliest of nested ones first, and
// a request made after it has passed fails at once. Other threads do not see it.
TEST_F(HttpFailures, ADeadlineBoundsEveryRequestOfItsThread) {
    auto started = Clock::now();
    {
        http::Deadline outer(std::chrono::seconds(1));
        const auto outer_passed = Clock::now() + std::chrono::seconds(1);
        http::Deadline inner(std::chrono::seconds(30));
        std::string elsewhere;
        std::thread other([&] {
            try {
                elsewhere = http::send(get_request(plain("/trickle"), 1)).body;
            } catch (const http::Error& e) {
                elsewhere = e.what();
            }
        });
        EXPECT_EQ(failure_kind(get_request(plain("/trickle"), 1)), Kind::Network);
        EXPECT_LT(Clock::now() - started, std::chrono::milliseconds(1800));
        // The cut may come a millisecond before the deadline (timers round); the next request is
        // made once it has surely passed.
        std::this_thread::sleep_until(outer_passed + std::chrono::milliseconds(20));
        auto again = Clock::now();
        std::string why;
        EXPECT_EQ(failure_kind(get_request(tls("/trickle"), 1), &why), Kind::Network);
        EXPECT_THAT(why, testing::StartsWith("timed out: no time was left"));
        EXPECT_LT(Clock::now() - again, std::chrono::milliseconds(100));
        other.join();
        EXPECT_EQ(elsewhere, "tttttttt");
    }
    EXPECT_EQ(http::send(get_request(plain("/trickle"), 1)).body, "tttttttt");
}

// A TLS handshake and then an answer that each take most of the limit: the connection has its
// bound and the wait for the answer its own, so neither runs out.
TEST_F(HttpFailures, SlowConnectionDoesNotShortenTheWaitForTheAnswer) {
    httplib::SSLServer slow(certs_.cert_file().c_str(), certs_.key_file().c_str());
    SSL_CTX_set_client_hello_cb(
        slow.ssl_context(),
        [](SSL*, int*, void*) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1400));
            return SSL_CLIENT_HELLO_SUCCESS;
        },
        nullptr);
    slow.Get("/answer", [](const httplib::Request&, httplib::Response& res) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1400));
        res.set_content("worth the wait", "text/plain");
    });
    testkit::ServerThread running(slow);
    auto r = http::send(get_request(running.url("/answer"), 2));
    EXPECT_EQ(r.body, "worth the wait");
}

}  // namespace
}  // namespace http_test
