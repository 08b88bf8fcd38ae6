#pragma once
// Winsock as the shared socket code names it: started once for the whole run.
#include <winsock2.h>
#include <ws2tcpip.h>

namespace platform::net {
using Socket = SOCKET;
using AddressLength = int;
constexpr Socket no_socket = INVALID_SOCKET;
inline bool ready() {
    static const bool started = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    return started;
}
inline Socket udp_socket() { return ready() ? socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP) : no_socket; }
inline void close_socket(Socket s) { closesocket(s); }
}  // namespace platform::net
