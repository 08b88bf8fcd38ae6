#include "updater_kit.h"

#include <iostream>

#include "fake_servers.h"
#include "platform/digest.h"

namespace kit {

FakeUpdateFolder::FakeUpdateFolder() {
    server_.Get(R"(/update/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
        Reply reply;
        reply.status = 404;
        reply.body = "not here";
        {
            std::lock_guard<std::mutex> lock(mutex_);
            hits_.push_back({req.matches[1], req.get_header_value("User-Agent")});
            auto it = replies_.find(req.matches[1]);
            if (it != replies_.end()) reply = it->second;
        }
        res.status = reply.status;
        for (const auto& [k, v] : reply.headers) res.set_header(k, v);
        if (reply.chunked) {
            auto body = std::make_shared<std::string>(reply.body);
            res.set_chunked_content_provider("application/octet-stream", [body](size_t, httplib::DataSink& sink) {
                sink.write(body->data(), body->size());
                sink.done();
                return true;
            });
        } else if (reply.hold) {
            auto body = std::make_shared<std::string>(reply.body);
            auto hold = reply.hold;
            std::size_t pause = reply.pause_after;
            res.set_content_provider(body->size(), "application/octet-stream",
                                     [body, hold, pause](size_t offset, size_t, httplib::DataSink& sink) {
                                         if (offset < pause) return sink.write(body->data() + offset, pause - offset);
                                         while (hold->load()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
                                         return sink.write(body->data() + offset, body->size() - offset);
                                     });
        } else if (reply.cut_after != std::string::npos) {
            auto body = std::make_shared<std::string>(reply.body);
            std::size_t cut = reply.cut_after;
            res.set_content_provider(body->size(), "application/octet-stream",
                                     [body, cut](size_t offset, size_t, httplib::DataSink& sink) {
                                         if (offset >= cut) return false;  // drop the connection
                                         sink.write(body->data() + offset, cut - offset);
                                         return true;
                                     });
        } else {
            res.set_content(reply.body, "application/octet-stream");
        }
    });
    testkit::answer_promptly(server_);
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

FakeUpdateFolder::~FakeUpdateFolder() {
    // listen_after_bind blocks its thread until the server stops, so the stop has to come before
    // the join.
    server_.stop();
    thread_.join();
}

std::string FakeUpdateFolder::base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/update/"; }

void FakeUpdateFolder::set(const std::string& path, Reply reply) {
    std::lock_guard<std::mutex> lock(mutex_);
    replies_[path] = std::move(reply);
}

std::vector<Hit> FakeUpdateFolder::hits() const {
    // The result is copied under the lock, so callers can walk it while requests still arrive.
    std::lock_guard<std::mutex> lock(mutex_);
    return hits_;
}

std::vector<std::string> FakeUpdateFolder::paths_hit() const {
    std::vector<std::string> out;
    for (const auto& h : hits()) out.push_back(h.path);
    return out;
}

WorkDir::WorkDir() : previous_(std::filesystem::current_path()) { std::filesystem::current_path(dir_.path()); }
// Leaves the folder before `dir_` is destroyed, as members go after this body.
WorkDir::~WorkDir() { std::filesystem::current_path(previous_); }

std::string sha1_hex(const std::string& bytes) { return platform::digest::sha1_hex(bytes); }

StdoutCapture::StdoutCapture() : old_(std::cout.rdbuf(buffer_.rdbuf())) {}
StdoutCapture::~StdoutCapture() { std::cout.rdbuf(old_); }
std::string StdoutCapture::text() const { return buffer_.str(); }

std::vector<std::string> Notices::captions() const {
    std::vector<std::string> out;
    for (const auto& n : notices) out.push_back(n.caption);
    return out;
}

bool starts_with(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

// The condition is tested before the clock, so one that already holds succeeds whatever the limit.
bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

}  // namespace kit
