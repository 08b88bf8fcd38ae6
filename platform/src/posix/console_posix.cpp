#include <cstdio>

#include "platform/console.h"

namespace platform::console {

// A POSIX program keeps the streams it was given: nothing to leave.
void leave_console() {}

void print_line(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

}  // namespace platform::console
