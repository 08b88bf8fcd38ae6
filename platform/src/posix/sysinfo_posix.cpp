#include "platform/sysinfo.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <fstream>

namespace platform::sysinfo {
namespace {

std::string cpu_model_name() {
    std::ifstream in("/proc/cpuinfo");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("model name", 0) != 0) continue;
        auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        auto start = line.find_first_not_of(" \t", colon + 1);
        return start == std::string::npos ? std::string() : line.substr(start);
    }
    return {};
}

class Socket {
public:
    Socket() : fd_(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {}
    ~Socket() {
        if (fd_ >= 0) close(fd_);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

}  // namespace

Description describe() {
    Description d;
    struct utsname u {};
    if (uname(&u) == 0) {
        d.system = u.sysname;
        d.release = u.release;
        d.version = u.version;
        d.machine = u.machine;
        d.node = u.nodename;
    }
    d.platform = d.system + "-" + d.release + "-" + d.version;
    d.processor = cpu_model_name();
    if (d.processor.empty()) d.processor = d.machine;
    return d;
}

std::optional<std::string> local_ipv4_toward(const std::string& address) {
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(80);
    if (inet_pton(AF_INET, address.c_str(), &remote.sin_addr) != 1) return std::nullopt;
    Socket s;
    if (s.fd() < 0) return std::nullopt;
    if (connect(s.fd(), reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0) return std::nullopt;
    sockaddr_in local{};
    socklen_t len = sizeof local;
    if (getsockname(s.fd(), reinterpret_cast<sockaddr*>(&local), &len) != 0) return std::nullopt;
    char text[INET_ADDRSTRLEN];
    if (!inet_ntop(AF_INET, &local.sin_addr, text, sizeof text)) return std::nullopt;
    return std::string(text);
}

}  // namespace platform::sysinfo
