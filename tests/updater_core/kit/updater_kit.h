#pragma once
// Fixtures of the Updater tests that need no display: a fake update folder on 127.0.0.1, a
// working directory of its own, a recorder of the core's notices, captured standard output.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "report.h"
#include "testkit.h"

namespace kit {

struct Reply {
    int status = 200;
    std::string body;
    bool chunked = false;            // no Content-Length
    std::size_t cut_after = std::string::npos;  // announce the whole body, send only this much
    std::map<std::string, std::string> headers = {};
    // While it holds true, the body stops after `pause_after` bytes.
    std::shared_ptr<std::atomic<bool>> hold = nullptr;
    std::size_t pause_after = 0;
};

struct Hit {
    std::string path;
    std::string user_agent;
};

// Serves /update/<path> from `replies`; anything else is 404. Records every request.
class FakeUpdateFolder {
public:
    FakeUpdateFolder();
    ~FakeUpdateFolder();
    std::string base() const;  // "http://127.0.0.1:PORT/update/"
    void set(const std::string& path, Reply reply);
    void set_file(const std::string& path, const std::string& body) { set(path, Reply{200, body}); }
    std::vector<Hit> hits() const;
    std::vector<std::string> paths_hit() const;

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::map<std::string, Reply> replies_;
    std::vector<Hit> hits_;
};

// A temporary folder that is the working directory for the test's duration.
class WorkDir {
public:
    WorkDir();
    ~WorkDir();
    std::filesystem::path path() const { return dir_.path(); }
    std::filesystem::path operator/(const std::string& p) const { return dir_ / p; }

private:
    testkit::TempDir dir_;
    std::filesystem::path previous_;
};

// Records every notice of the core, in order; `on_notice` runs as each arrives.
class Notices : public updater::Report {
public:
    void notify(const updater::Notice& notice) override {
        notices.push_back(notice);
        if (on_notice) on_notice(notice);
    }
    std::vector<std::string> captions() const;
    std::vector<updater::Notice> notices;
    std::function<void(const updater::Notice&)> on_notice;
};

std::string sha1_hex(const std::string& bytes);

// Captures what the code under test prints to standard output.
class StdoutCapture {
public:
    StdoutCapture();
    ~StdoutCapture();
    std::string text() const;

private:
    // Declared first: the redirection in the constructor hands out its buffer.
    std::ostringstream buffer_;
    std::streambuf* old_;
};

bool starts_with(const std::string& text, const std::string& start);

// Polls `done` until it holds or `limit` passes.
bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(5));

}  // namespace kit
