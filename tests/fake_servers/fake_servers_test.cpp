// The fakes answer as a production server does, so that what a test or a benchmark times is the
// client and not the fake: a kept connection carries a whole run's requests, and no answer waits
// for the client's delayed acknowledgement of its head.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "fake_servers.h"
#include "platform/http.h"

namespace {

namespace http = platform::http;
using Clock = std::chrono::steady_clock;

class FakeServers : public testing::Test {
protected:
    void SetUp() override {
        // The client's end of the connection: a kept connection shows as one port.
        server_->Get("/peer", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(std::to_string(req.remote_port), "text/plain");
        });
        running_ = std::make_unique<testkit::ServerThread>(*server_);
    }
    void TearDown() override { running_.reset(); }

    struct Sent {
        std::set<std::string> ports;  // the ports the requests came from
        double median_ms;             // the median time of one request
    };
    Sent send_many(int count) {
        http::Request req;
        req.url = running_->url("/peer");
        req.timeout_seconds = 10;
        std::set<std::string> ports;
        std::vector<double> ms;
        for (int i = 0; i < count; ++i) {
            const auto start = Clock::now();
            ports.insert(http::send(req).body);
            ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
        std::sort(ms.begin(), ms.end());
        return {ports, ms[ms.size() / 2]};
    }

    testkit::FixtureServer server_;
    std::unique_ptr<testkit::ServerThread> running_;
};

// cpp-httplib's own limit is five requests a connection.
TEST_F(FakeServers, AKeptConnectionCarriesEveryRequest) {
    EXPECT_EQ(send_many(40).ports.size(), 1u);
}

// The head and the body of an answer leave in two writes: with Nagle's rule the body waits until
// the client has acknowledged the head, which it delays by 40 ms or more. Without that wait a
// request over 127.0.0.1 takes well under a millisecond, a few on a loaded machine.
TEST_F(FakeServers, AnAnswerOnAKeptConnectionLeavesAtOnce) {
    EXPECT_LT(send_many(21).median_ms, 20.0);
}

}  // namespace
