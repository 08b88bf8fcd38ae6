// The time stamp follows the local zone, which the C library takes from TZ here.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>

#include "../fixture.h"

namespace {

// The stamp is the local time, not UTC: in a zone 14 hours ahead the two never share a date and hour.
TEST_F(LogTest, TimeStampIsTheLocalTime) {
    const char* old_tz = std::getenv("TZ");
    std::string saved = old_tz ? old_tz : "";
    setenv("TZ", "Pacific/Kiritimati", 1);
    tzset();
    auto before = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    vlog::get("root").info("now");
    auto after = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    auto stamp = [](std::time_t t) {
        std::tm tm{};
        localtime_r(&t, &tm);
        char buf[32];
        std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
        return std::string(buf);
    };
    std::string first = stamp(before), last = stamp(after);
    if (old_tz) setenv("TZ", saved.c_str(), 1); else unsetenv("TZ");
    tzset();
    ASSERT_EQ(lines.size(), 1u);
    std::string logged = lines[0].substr(0, 19);
    EXPECT_TRUE(logged == first || logged == last) << logged << " vs " << first;
}

}  // namespace
