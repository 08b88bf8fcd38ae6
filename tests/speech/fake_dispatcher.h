#pragma once
// A speech-dispatcher stand-in on a Unix socket: answers the SSIP commands a client sends and
// records each spoken message with the priority it was given, and each cancel.
#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace speech_test {

struct Message {
    std::string priority;
    std::string text;
    std::chrono::steady_clock::time_point received;  // when its last line came in
};

class FakeDispatcher {
public:
    explicit FakeDispatcher(const std::filesystem::path& socket_path);
    ~FakeDispatcher();
    FakeDispatcher(const FakeDispatcher&) = delete;
    FakeDispatcher& operator=(const FakeDispatcher&) = delete;

    std::vector<Message> messages();
    // Everything the client asked for, in order: "cancel", or "{priority}: {text}" for a message.
    std::vector<std::string> events();

private:
    void serve();
    void converse(int client);

    std::filesystem::path path_;
    int listener_ = -1;
    std::atomic<bool> stopping_{false};
    std::mutex mutex_;
    std::vector<Message> messages_;
    std::vector<std::string> events_;
    std::thread thread_;
};

}  // namespace speech_test
