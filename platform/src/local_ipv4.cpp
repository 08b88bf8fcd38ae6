/*
 * Finds the local IPv4 address the system would use to reach a given remote one, by connecting a
 * UDP socket and asking which address it was bound to. A step that fails gives nullopt.
 */
#include "net.h"
#include "platform/sysinfo.h"

namespace platform::sysinfo {
namespace {

// Owns one socket and closes it on every way out; not copyable, as two owners would close the same
// descriptor twice.
class UdpSocket {
public:
    UdpSocket() : s_(net::udp_socket()) {}
    ~UdpSocket() {
        if (s_ != net::no_socket) net::close_socket(s_);
    }
    UdpSocket(const UdpSocket&) = delete;
    UdpSocket& operator=(const UdpSocket&) = delete;
    net::Socket get() const { return s_; }

private:
    net::Socket s_;
};

}  // namespace

// Connecting a UDP socket only picks the route: nothing is sent.
std::optional<std::string> local_ipv4_toward(const std::string& address) {
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(80);
    // Takes numeric dotted addresses only; a host name gives nullopt and is not looked up.
    if (inet_pton(AF_INET, address.c_str(), &remote.sin_addr) != 1) return std::nullopt;
    UdpSocket s;
    if (s.get() == net::no_socket) return std::nullopt;
    if (connect(s.get(), reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0) return std::nullopt;
    sockaddr_in local{};
    net::AddressLength len = sizeof local;
    // connect made the system choose a source address; getsockname reads it back.
    if (getsockname(s.get(), reinterpret_cast<sockaddr*>(&local), &len) != 0) return std::nullopt;
    char text[INET_ADDRSTRLEN];
    if (!inet_ntop(AF_INET, &local.sin_addr, text, sizeof text)) return std::nullopt;
    return std::string(text);
}

}  // namespace platform::sysinfo
