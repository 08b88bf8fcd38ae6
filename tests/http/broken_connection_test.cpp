// Servers that accept a connection and drop it before answering: a network failure (the server
// did not answer), unlike a connection broken while the body is read.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>
#include <thread>

#include "platform/http.h"

namespace {

namespace http = platform::http;

// Accepts one connection on 127.0.0.1, reads the request, and closes: with a reset when `reset`.
class DroppingServer {
public:
    explicit DroppingServer(bool reset) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), len) != 0 || ::listen(fd_, 1) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
            throw std::runtime_error("cannot listen on 127.0.0.1");
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this, reset] {
            int client = ::accept(fd_, nullptr, nullptr);
            if (client < 0) return;
            char buf[4096];
            (void)!::read(client, buf, sizeof buf);
            if (reset) {
                linger l{1, 0};
                ::setsockopt(client, SOL_SOCKET, SO_LINGER, &l, sizeof l);
            }
            ::close(client);
        });
    }
    ~DroppingServer() {
        thread_.join();
        ::close(fd_);
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/x"; }

private:
    int fd_ = -1;
    int port_ = 0;
    std::thread thread_;
};

TEST(HttpBrokenConnection, DroppedBeforeAnyResponseIsANetworkFailure) {
    for (bool reset : {false, true}) {
        DroppingServer server(reset);
        http::Request req;
        req.url = server.url();
        req.timeout_seconds = 5;
        try {
            http::send(req);
            ADD_FAILURE() << "no failure";
        } catch (const http::NetworkError& e) {
            EXPECT_FALSE(e.timed_out()) << e.what();
        } catch (const http::Error& e) {
            ADD_FAILURE() << "other failure with reset=" << reset << ": " << e.what();
        }
    }
}

}  // namespace
