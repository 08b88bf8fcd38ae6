// Connections are kept between requests, yet every call reaches the server anew, a kept
// connection never carries a request past a trust it was not made under, and requests from many
// threads at once share the kept handles safely.
#include <atomic>
#include <mutex>
#include <set>
#include <thread>

#include "fixture.h"

namespace http_test {
namespace {

class Reuse : public HttpServers {
protected:
    void SetUp() override {
        get("/count", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard<std::mutex> lock(m_);
            ports_.insert(req.remote_port);
            res.set_content(std::to_string(++calls_), "text/plain");
        });
        get(R"(/echo/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.matches[1], "text/plain");
        });
        start();
    }
    std::set<int> ports() {
        std::lock_guard<std::mutex> lock(m_);
        return ports_;
    }
    void forget_ports() {
        std::lock_guard<std::mutex> lock(m_);
        ports_.clear();
    }

    std::mutex m_;
    int calls_ = 0;
    std::set<int> ports_;
};

TEST_F(Reuse, EveryCallReachesTheServerOverTheConnectionAlreadyOpen) {
    int expected = 0;
    for (const auto& base : bases()) {
        SCOPED_TRACE(base);
        forget_ports();
        for (int i = 0; i < 3; ++i) EXPECT_EQ(http::send(get_request(base + "/count")).body, std::to_string(++expected));
        EXPECT_EQ(ports().size(), 1u);
        // Once the kept connections are closed, the next call opens a new one.
        http::close_idle_connections();
        EXPECT_EQ(http::send(get_request(base + "/count")).body, std::to_string(++expected));
        EXPECT_EQ(ports().size(), 2u);
    }
}

// A request of its own connection neither takes the kept one nor leaves its own behind.
TEST_F(Reuse, ARequestOfItsOwnConnectionLeavesTheKeptOneAsItWas) {
    auto own = get_request(plain("/count"));
    own.own_connection = true;
    http::send(get_request(plain("/count")));
    http::send(own);
    http::send(own);
    EXPECT_EQ(ports().size(), 3u);
    http::send(get_request(plain("/count")));
    EXPECT_EQ(ports().size(), 3u);
}

TEST_F(Reuse, AKeptConnectionCarriesNoRequestPastAnotherTrust) {
    const std::string url = tls("/count");
    EXPECT_EQ(http::send(get_request(url)).body, "1");
    // A bundle that does not hold the server's CA: the open, verified connection must not serve.
    http::settings().ca_bundle = certs_.foreign_cert_file();
    EXPECT_THROW(http::send(get_request(url)), http::NetworkError);
    http::settings().ca_bundle = certs_.ca_file();
    EXPECT_EQ(http::send(get_request(url)).body, "2");
}

TEST_F(Reuse, ManyThreadsAtOnceEachGetTheirOwnAnswer) {
    std::atomic<int> wrong{0}, failed{0};
    const auto both = bases();
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 25; ++i) {
                const std::string n = std::to_string(t * 100 + i);
                const std::string& base = both[static_cast<std::size_t>(i % 2)];
                try {
                    if (http::send(get_request(base + "/echo/" + n)).body != n) ++wrong;
                } catch (const http::Error&) {
                    ++failed;
                }
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(failed, 0);
}

}  // namespace
}  // namespace http_test
