#pragma once
// A speech-dispatcher stand-in on a Unix socket: answers the SSIP commands a client sends and
// records each spoken message with the priority it was given.
#include <atomic>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace speech_test {

struct Message {
    std::string priority;
    std::string text;
};

class FakeDispatcher {
public:
    explicit FakeDispatcher(const std::filesystem::path& socket_path);
    ~FakeDispatcher();
    FakeDispatcher(const FakeDispatcher&) = delete;
    FakeDispatcher& operator=(const FakeDispatcher&) = delete;

    std::vector<Message> messages();

private:
    void serve();
    void converse(int client);

    std::filesystem::path path_;
    int listener_ = -1;
    std::atomic<bool> stopping_{false};
    std::mutex mutex_;
    std::vector<Message> messages_;
    std::thread thread_;
};

}  // namespace speech_test
