#pragma once
// Descriptions of the computer, as the system gives them.
#include <optional>
#include <string>

namespace platform::sysinfo {

struct Description {
    std::string system;     // operating system's name ("Linux")
    std::string release;    // its release ("6.1.0-18-amd64")
    std::string version;    // its version text
    std::string platform;   // system, release and version in one text
    std::string machine;    // machine type ("x86_64")
    std::string processor;  // the processor's description; the machine type when unknown
    std::string node;       // the computer's network (host) name
};

// Taken anew at each call; a value the system does not give is empty.
Description describe();

// The local IPv4 address (dotted decimal) of the interface the system would use to reach
// `address` (dotted IPv4), found by connecting a UDP socket, which sends nothing. No value
// when there is no route, no network or `address` is not an IPv4 address.
std::optional<std::string> local_ipv4_toward(const std::string& address);

}  // namespace platform::sysinfo
