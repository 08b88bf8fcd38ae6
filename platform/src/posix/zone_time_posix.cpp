/*
 * Turns an instant into a zone's wall-clock time, counted in seconds as if that local time were
 * UTC.
 */
#include "platform/zone_time.h"

#include <date/tz.h>

#include <stdexcept>

namespace platform::zone_time {

std::optional<std::chrono::seconds> local_seconds(const std::string& zone_name,
                                                  std::chrono::system_clock::time_point instant) {
    try {
        // floor rounds towards the past, before 1970 too: -0.5 s becomes -1 s.
        const auto local = date::locate_zone(zone_name)->to_local(date::floor<std::chrono::seconds>(instant));
        return local.time_since_epoch();
    } catch (const std::runtime_error&) {
        // locate_zone throws for a name it does not know.
        return std::nullopt;
    }
}

}  // namespace platform::zone_time
