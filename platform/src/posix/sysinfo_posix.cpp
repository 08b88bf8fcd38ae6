/*
 * Describes the system from uname and the processor from /proc/cpuinfo. A source that cannot be
 * read raises no error: its fields are left as they were or filled from another.
 */
#include "platform/sysinfo.h"

#include <sys/utsname.h>

#include <fstream>

namespace platform::sysinfo {
namespace {

std::string cpu_model_name() {
    std::ifstream in("/proc/cpuinfo");
    std::string line;
    while (std::getline(in, line)) {
        // The first line with a colon decides: "model name : X" gives "X".
        if (line.rfind("model name", 0) != 0) continue;
        auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        auto start = line.find_first_not_of(" \t", colon + 1);
        return start == std::string::npos ? std::string() : line.substr(start);
    }
    return {};
}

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
    // Some systems' cpuinfo has no such line; the machine type, such as aarch64, then stands in.
    if (d.processor.empty()) d.processor = d.machine;
    return d;
}

}  // namespace platform::sysinfo
