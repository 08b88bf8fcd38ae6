/*
 * Serves one POST path with a settable answer and records each request. The handler shares its
 * state with the test under m_, and a Gate can keep answers back until the endpoint is destroyed.
 */
#include "fake_endpoint.h"

namespace testkit {

void Gate::wait() {
    std::unique_lock<std::mutex> lock(m_);
    // Returns at once if already open, and after limit_ even if nobody opens it.
    cv_.wait_for(lock, limit_, [this] { return open_; });
}

void Gate::open() {
    {
        std::lock_guard<std::mutex> lock(m_);
        open_ = true;
    }
    cv_.notify_all();
}

FakeEndpoint::FakeEndpoint(const std::string& path) : path_(path) {
    server_.Post(path, [this](const httplib::Request& req, httplib::Response& res) {
        bool hold;
        {
            std::lock_guard<std::mutex> lock(m_);
            received_.push_back({req.body, req.get_header_value("Content-Type")});
            hold = hold_;
            res.status = status_;
            res.set_content(body_, "text/plain");
        }
        // Waits outside the lock, so received() and answer() still work meanwhile; the held answer
        // was already filled in above.
        if (hold) gate_.wait();
    });
    running_ = std::make_unique<ServerThread>(server_);
}

FakeEndpoint::~FakeEndpoint() {
    // Opened first, so a held handler can finish before the server's runner is destroyed.
    gate_.open();
    running_.reset();
}

void FakeEndpoint::answer(int status, const std::string& body) {
    std::lock_guard<std::mutex> lock(m_);
    status_ = status;
    body_ = body;
}

void FakeEndpoint::hold_answers() {
    std::lock_guard<std::mutex> lock(m_);
    hold_ = true;
}

std::vector<FakeEndpoint::Received> FakeEndpoint::received() const {
    std::lock_guard<std::mutex> lock(m_);
    return received_;
}

}  // namespace testkit
