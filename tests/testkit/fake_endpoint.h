#pragma once
// A silent-server gate and a fake POST endpoint on 127.0.0.1.
//
//     testkit::FakeEndpoint endpoint("/feedback.php");
//     endpoint.answer(201, "created");                    // default: 200 "ok"
//     platform::http::send({endpoint.url(), "POST", ...});
//     endpoint.received().at(0).body;
//     endpoint.hold_answers();                             // a server that never answers in time
//     endpoint.take_body_at(160000);                       // a slow uplink: 160 KB a second
//     endpoint.redirect(302);                              // to "/landing", which answers 200
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "fake_servers.h"

namespace testkit {

// Holds the threads that wait on it until it is opened or `limit` has passed, so a fake server
// can stay silent past a client's time-out and still end with the test.
class Gate {
public:
    explicit Gate(std::chrono::milliseconds limit = std::chrono::seconds(5)) : limit_(limit) {}
    ~Gate() { open(); }
    void wait();
    void open();

private:
    std::chrono::milliseconds limit_;
    std::mutex m_;
    std::condition_variable cv_;
    bool open_ = false;
};

class FakeEndpoint {
public:
    struct Received {
        std::string body;
        std::string content_type;
        std::string method;
        std::string path;
        // How long its body took to arrive whole, from the end of its head.
        std::chrono::steady_clock::duration body_took{};
    };

    explicit FakeEndpoint(const std::string& path);
    ~FakeEndpoint();
    FakeEndpoint(const FakeEndpoint&) = delete;
    FakeEndpoint& operator=(const FakeEndpoint&) = delete;

    std::string url() const { return running_->url(path_); }
    void answer(int status, const std::string& body);
    // From now on each request is recorded, then left unanswered until the endpoint is destroyed.
    void hold_answers();
    // From now on the body of each request is read no faster than this.
    void take_body_at(std::size_t bytes_per_second);
    // From now on each request is answered with this redirect status and the body "moved", the
    // Location "/landing"; there a GET or POST is recorded too and answered 200 "landed".
    void redirect(int status);
    std::vector<Received> received() const;

private:
    std::string read_body(const httplib::ContentReader& read) const;
    void answer_post(const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& read);

    std::string path_;
    mutable std::mutex m_;
    int status_ = 200;
    std::string body_ = "ok";
    bool hold_ = false;
    std::size_t bytes_per_second_ = 0;
    int redirect_ = 0;
    std::vector<Received> received_;
    Gate gate_;
    httplib::Server server_;
    std::unique_ptr<ServerThread> running_;
};

}  // namespace testkit
