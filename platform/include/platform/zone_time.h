#pragma once
// The wall-clock time of an instant in a named time zone ("Asia/Jakarta", "UTC", ...), from the
// system's own zone rules (src/posix: the IANA database, src/windows: Windows' zone table, with
// each zone's present rules, and only the zones of the calendar's countries and UTC).
#include <chrono>
#include <optional>
#include <string>

namespace platform::zone_time {

// The local date and time in `zone_name` at `instant`, as seconds since 1970-01-01 00:00 of that
// wall clock; nothing for a zone the system does not know.
std::optional<std::chrono::seconds> local_seconds(const std::string& zone_name,
                                                  std::chrono::system_clock::time_point instant);

}  // namespace platform::zone_time
