// Windows' C runtime: the UTF-8 names among the candidates are refused, the Windows names taken,
// and the day and month names then come out in the language.
#include <gtest/gtest.h>

#include <clocale>
#include <ctime>
#include <string>

namespace {

std::string day_and_month(const char* locale) {
    std::setlocale(LC_TIME, locale);
    std::tm tm{};
    tm.tm_mon = 0;
    tm.tm_wday = 1;
    char buf[64];
    std::strftime(buf, sizeof buf, "%A %B", &tm);
    std::setlocale(LC_TIME, "C");
    return buf;
}

TEST(WindowsLocaleNames, UtfEightNamesAreRefusedWindowsNamesTaken) {
    for (const char* refused : {"en_US.UTF-8", "id_ID.UTF-8"})
        EXPECT_EQ(std::setlocale(LC_TIME, refused), nullptr) << refused;
    EXPECT_EQ(day_and_month("English_United States.1252"), "Monday January");
    EXPECT_EQ(day_and_month("Indonesian_Indonesia.1252"), "Senin Januari");
    EXPECT_EQ(std::string(std::setlocale(LC_TIME, nullptr)), "C");
}

}  // namespace
