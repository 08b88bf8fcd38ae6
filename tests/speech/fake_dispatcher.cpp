/*
 * Plays the service's side of the SSIP conversation on one background thread, so that a test can
 * send commands to a socket and then read what arrived. The constructor listens before it starts
 * the thread. The thread accepts a client, answers its commands until it quits, leaves or the
 * object is being destroyed, and then takes the next. What it records is shared with the test's
 * thread under one mutex.
 */
#include "fake_dispatcher.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <stdexcept>

#include "platform/fs.h"

namespace speech_test {
namespace {

// Reads one line ending in CRLF; false when the client went away.
bool read_line(int fd, std::string& buffer, std::string& line) {
    for (;;) {
        auto end = buffer.find("\r\n");
        if (end != std::string::npos) {
            // Bytes after the CRLF stay in the buffer for the next call, as one read may bring
            // several lines or part of one.
            line = buffer.substr(0, end);
            buffer.erase(0, end + 2);
            return true;
        }
        char chunk[4096];
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n <= 0) return false;
        buffer.append(chunk, static_cast<std::size_t>(n));
    }
}

// Commands are case-insensitive.
std::string lower(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

void reply(int fd, const std::string& text) { (void)!::write(fd, text.data(), text.size()); }

}  // namespace

FakeDispatcher::FakeDispatcher(const std::filesystem::path& socket_path) : path_(socket_path) {
    listener_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path_.c_str(), sizeof addr.sun_path - 1);
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listener_, 4) != 0)
        throw std::runtime_error("fake dispatcher: cannot listen on " + platform::fs::path_to_utf8(path_));
    // Started last: serve() needs the listener ready, and a throw above leaves no thread behind.
    thread_ = std::thread([this] { serve(); });
}

FakeDispatcher::~FakeDispatcher() {
    stopping_ = true;
    // Joined before the close, so that serve() does not poll a closed descriptor.
    thread_.join();
    ::close(listener_);
    // bind() fails on a path that exists, so the next dispatcher there needs it gone.
    std::filesystem::remove(path_);
}

std::vector<Message> FakeDispatcher::messages() {
    std::lock_guard<std::mutex> lock(mutex_);
    return messages_;
}

std::vector<std::string> FakeDispatcher::events() {
    std::lock_guard<std::mutex> lock(mutex_);
    return events_;
}

void FakeDispatcher::serve() {
    while (!stopping_) {
        pollfd p{listener_, POLLIN, 0};
        // The 20 ms limit lets the loop look at stopping_ again while no client comes.
        if (::poll(&p, 1, 20) <= 0) continue;
        int client = ::accept(listener_, nullptr, nullptr);
        if (client < 0) continue;
        converse(client);
        ::close(client);
    }
}

// One client at a time, which is all the library under test opens.
void FakeDispatcher::converse(int client) {
    std::string buffer, line, priority = "message";
    while (!stopping_) {
        pollfd p{client, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        if (!read_line(client, buffer, line)) return;
        std::string command = lower(line);
        if (command.rfind("set self priority ", 0) == 0) {
            priority = command.substr(18);
            reply(client, "202 OK PRIORITY SET\r\n");
        } else if (command == "speak") {
            reply(client, "230 OK RECEIVING DATA\r\n");
            std::string text;
            while (read_line(client, buffer, line) && line != ".") {
                // Undoes the client's doubling of a leading dot: "..leading dot" becomes ".leading
                // dot". A lone "." has already ended the loop.
                if (line.rfind("..", 0) == 0) line.erase(0, 1);
                text += (text.empty() ? "" : "\n") + line;
            }
            {
                // Recorded before the reply, so once a client has its 225 the message is in both
                // lists.
                std::lock_guard<std::mutex> lock(mutex_);
                messages_.push_back({priority, text, std::chrono::steady_clock::now()});
                events_.push_back(priority + ": " + text);
            }
            reply(client, "225-1\r\n225 OK MESSAGE QUEUED\r\n");
        } else if (command == "cancel self") {
            {
                std::lock_guard<std::mutex> lock(mutex_);
                events_.push_back("cancel");
            }
            reply(client, "210 OK CANCELED\r\n");
        } else if (command == "quit") {
            reply(client, "231 HAPPY HACKING\r\n");
            return;
        } else {
            reply(client, "200 OK\r\n");
        }
    }
}

}  // namespace speech_test
