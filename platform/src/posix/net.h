#pragma once
// Berkeley sockets as this system names them, for the shared socket code.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform::net {
using Socket = int;
using AddressLength = socklen_t;
constexpr Socket no_socket = -1;
inline bool ready() { return true; }
inline Socket udp_socket() { return socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0); }
inline void close_socket(Socket s) { close(s); }
}  // namespace platform::net
