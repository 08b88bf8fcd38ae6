// Windows keeps its own zone table, under its own names: the zones of the calendar's countries
// are mapped to them, so no IANA database has to be downloaded or shipped.
#include <windows.h>

#include <map>

#include "platform/zone_time.h"

namespace platform::zone_time {
namespace {

const std::map<std::string, std::wstring>& windows_names() {
    static const auto* names = new std::map<std::string, std::wstring>{
        {"Asia/Jakarta", L"SE Asia Standard Time"},      {"America/New_York", L"Eastern Standard Time"},
        {"Europe/London", L"GMT Standard Time"},         {"Asia/Seoul", L"Korea Standard Time"},
        {"Asia/Tokyo", L"Tokyo Standard Time"},          {"Asia/Singapore", L"Singapore Standard Time"},
        {"UTC", L"UTC"},                                 {"Etc/UTC", L"UTC"},
    };
    return *names;
}

std::optional<DYNAMIC_TIME_ZONE_INFORMATION> find_zone(const std::wstring& key) {
    DYNAMIC_TIME_ZONE_INFORMATION zone{};
    for (DWORD i = 0; EnumDynamicTimeZoneInformation(i, &zone) == ERROR_SUCCESS; ++i)
        if (key == zone.TimeZoneKeyName) return zone;
    return std::nullopt;
}

// 100-nanosecond ticks between 1601-01-01 (Windows' epoch) and 1970-01-01.
constexpr long long EPOCH_TICKS = 116444736000000000LL;
constexpr long long TICKS_PER_SECOND = 10000000LL;

SYSTEMTIME system_time_of(long long unix_seconds) {
    const unsigned long long ticks = static_cast<unsigned long long>(unix_seconds * TICKS_PER_SECOND + EPOCH_TICKS);
    FILETIME ft{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    SYSTEMTIME st{};
    FileTimeToSystemTime(&ft, &st);
    return st;
}

std::optional<long long> unix_seconds_of(const SYSTEMTIME& st) {
    FILETIME ft{};
    if (!SystemTimeToFileTime(&st, &ft)) return std::nullopt;
    const long long ticks = static_cast<long long>((static_cast<unsigned long long>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime);
    return (ticks - EPOCH_TICKS) / TICKS_PER_SECOND;
}

}  // namespace

std::optional<std::chrono::seconds> local_seconds(const std::string& zone_name,
                                                  std::chrono::system_clock::time_point instant) {
    const auto name = windows_names().find(zone_name);
    if (name == windows_names().end()) return std::nullopt;
    const auto zone = find_zone(name->second);
    if (!zone) return std::nullopt;
    const long long seconds = std::chrono::duration_cast<std::chrono::seconds>(instant.time_since_epoch()).count();
    const SYSTEMTIME utc = system_time_of(seconds);
    SYSTEMTIME local{};
    // The zone's present rules (wine has no ...LocalTimeEx, which would take the dynamic ones):
    // the calendar asks only for the time now.
    TIME_ZONE_INFORMATION rules{zone->Bias, {}, zone->StandardDate, zone->StandardBias, {}, zone->DaylightDate,
                                zone->DaylightBias};
    if (!SystemTimeToTzSpecificLocalTime(&rules, &utc, &local)) return std::nullopt;
    const auto local_seconds = unix_seconds_of(local);
    if (!local_seconds) return std::nullopt;
    return std::chrono::seconds(*local_seconds);
}

}  // namespace platform::zone_time
