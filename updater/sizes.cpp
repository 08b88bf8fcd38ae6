/*
 * Turns byte counts into short text and adds them without overflow, counting a negative size as
 * zero in both cases.
 */
#include "sizes.h"

#include <cstdio>
#include <limits>

namespace updater {

std::string format_size(double size_bytes) {
    static const char* units[] = {"B", "KB", "MB", "GB", "TB", "PB"};
    double value = size_bytes < 0 ? 0.0 : size_bytes;
    int unit = 0;
    // 4608 is divided once and gives "4.5 KB"; the bound of 5 stops at PB, the last unit.
    while (value >= 1024.0 && unit < 5) {
        value /= 1024.0;
        ++unit;
    }
    char text[64];
    std::snprintf(text, sizeof text, "%.1f %s", value, units[unit]);
    return text;
}

std::int64_t add_sizes(std::int64_t a, std::int64_t b) {
    constexpr auto most = std::numeric_limits<std::int64_t>::max();
    if (a < 0) a = 0;
    if (b < 0) b = 0;
    // Compares against most - b, because computing a + b first could already overflow.
    return a > most - b ? most : a + b;
}

}  // namespace updater
