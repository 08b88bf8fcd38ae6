#include <gtest/gtest.h>

#include <tuple>

#include "platform/local_time.h"

namespace {

auto fields(const std::tm& tm) {
    return std::make_tuple(tm.tm_year, tm.tm_mon, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, tm.tm_isdst);
}

// The same local time as the C library's shared converter gives, across years and seasons.
TEST(LocalTime, IsTheLocalCalendarTimeOfTheInstant) {
    for (std::time_t t : {std::time_t{0}, std::time_t{951782400}, std::time_t{1719792000},
                          std::time_t{1735689599}, std::time(nullptr)}) {
        std::tm expected = *std::localtime(&t);
        EXPECT_EQ(fields(platform::local_time::of(t)), fields(expected)) << t;
    }
}

}  // namespace
