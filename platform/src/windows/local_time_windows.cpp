/*
 * Converts a time to local calendar fields, all zero on failure.
 */
#include "platform/local_time.h"

namespace platform::local_time {

std::tm of(std::time_t t) {
    std::tm tm{};
    if (localtime_s(&tm, &t) != 0) return std::tm{};
    return tm;
}

}  // namespace platform::local_time
