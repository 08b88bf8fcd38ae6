#include "fake_endpoint.h"

#include <thread>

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
    server_.Post(path, [this](const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& read) {
        answer_post(req, res, read);
    });
    auto landing = [this](const httplib::Request& req, httplib::Response& res) {
        {
            std::lock_guard<std::mutex> lock(m_);
            received_.push_back({req.body, req.get_header_value("Content-Type"), req.method, req.path});
        }
        res.set_content("landed", "text/plain");
    };
    server_.Get("/landing", landing);
    server_.Post("/landing", landing);
    running_ = std::make_unique<ServerThread>(server_);
}

std::string FakeEndpoint::read_body(const httplib::ContentReader& read) const {
    std::size_t rate;
    {
        std::lock_guard<std::mutex> lock(m_);
        rate = bytes_per_second_;
    }
    const auto start = std::chrono::steady_clock::now();
    std::string body;
    read([&](const char* data, size_t size) {
        body.append(data, size);
        if (rate) std::this_thread::sleep_until(start + std::chrono::microseconds(body.size() * 1000000 / rate));
        return true;
    });
    return body;
}

void FakeEndpoint::answer_post(const httplib::Request& req, httplib::Response& res,
                               const httplib::ContentReader& read) {
    const auto start = std::chrono::steady_clock::now();
    std::string body = read_body(read);
    const auto took = std::chrono::steady_clock::now() - start;
    bool hold;
    {
        std::lock_guard<std::mutex> lock(m_);
        received_.push_back({body, req.get_header_value("Content-Type"), req.method, req.path, took});
        hold = hold_;
        if (redirect_) {
            res.status = redirect_;
            res.set_header("Location", "/landing");
            res.set_content("moved", "text/plain");
        } else {
            res.status = status_;
            res.set_content(body_, "text/plain");
        }
    }
    if (hold) gate_.wait();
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

void FakeEndpoint::take_body_at(std::size_t bytes_per_second) {
    std::lock_guard<std::mutex> lock(m_);
    bytes_per_second_ = bytes_per_second;
}

void FakeEndpoint::redirect(int status) {
    std::lock_guard<std::mutex> lock(m_);
    redirect_ = status;
}

std::vector<FakeEndpoint::Received> FakeEndpoint::received() const {
    std::lock_guard<std::mutex> lock(m_);
    return received_;
}

}  // namespace testkit
