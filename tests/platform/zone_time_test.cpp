/*
 * Compares local_seconds, a zone's wall clock counted in seconds, with fixed UTC offsets at one
 * winter and one summer instant, then with an unknown zone name, and last on both sides of a
 * change to summer time.
 */
#include <gtest/gtest.h>

#include "platform/zone_time.h"

namespace {

using namespace std::chrono;

// 2025-01-15 12:00:00 UTC and 2025-07-15 12:00:00 UTC: winter and summer in the north.
const system_clock::time_point WINTER{seconds{1736942400}}, SUMMER{seconds{1752580800}};

TEST(ZoneTime, TheCountriesZonesAndUtcGiveTheirWallClocksInBothSeasons) {
    struct Case {
        const char* zone;
        int winter_hours, summer_hours;
    };
    const Case cases[] = {
        {"Asia/Jakarta", 7, 7},  {"America/New_York", -5, -4}, {"Europe/London", 0, 1}, {"Asia/Seoul", 9, 9},
        {"Asia/Tokyo", 9, 9},    {"Asia/Singapore", 8, 8},     {"UTC", 0, 0},
    };
    for (const auto& c : cases) {
        // Dividing by 1s and multiplying by 1s again turns the clock's finer ticks into whole
        // seconds. Jakarta in winter expects 1736942400 + 7 * 3600 = 1736967600.
        EXPECT_EQ(platform::zone_time::local_seconds(c.zone, WINTER), WINTER.time_since_epoch() / 1s * 1s + hours{c.winter_hours})
            << c.zone;
        EXPECT_EQ(platform::zone_time::local_seconds(c.zone, SUMMER), SUMMER.time_since_epoch() / 1s * 1s + hours{c.summer_hours})
            << c.zone;
    }
}

TEST(ZoneTime, AnUnknownZoneIsNoTime) {
    EXPECT_EQ(platform::zone_time::local_seconds("Nowhere/Atlantis", WINTER), std::nullopt);
}

// The change of summer time happens at its instant: New York 2025-03-09 02:00 local became 03:00.
TEST(ZoneTime, SummerTimeStartsAtItsInstant) {
    const system_clock::time_point change{seconds{1741503600}};  // 2025-03-09 07:00:00 UTC
    // One second before the change the offset is still -5 hours, so the clock reads 01:59:59; at
    // the change it is -4.
    EXPECT_EQ(platform::zone_time::local_seconds("America/New_York", change - 1s), seconds{1741503600 - 1 - 5 * 3600});
    EXPECT_EQ(platform::zone_time::local_seconds("America/New_York", change), seconds{1741503600 - 4 * 3600});
}

}  // namespace
