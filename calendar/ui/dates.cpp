/*
 * Calendar dates are converted here between the date library's type, the C runtime's tm and the
 * holiday checker's plain numbers. The tm fields count years from 1900 and months from 0, so each
 * crossing shifts them.
 */
#include "ui/dates.h"

#include <ctime>

#include <fmt/format.h>

#include "holidays.h"

namespace ui {

namespace {

// The C runtime writes year 1 as "1"; the window always shows four digits ("0001").
std::string with_four_digit_year(const char* pattern, int year) {
    std::string out;
    for (const char* p = pattern; *p; ++p) {
        if (p[0] == '%' && p[1] == 'Y') {
            out += fmt::format("{:04d}", year);
            ++p;
        } else if (p[0] == '%' && p[1] == '%') {
            // An escaped percent sign is copied as a pair. Otherwise the second half of "%%Y"
            // would be read as the start of "%Y" and replaced by the year.
            out += "%%";
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}

}  // namespace

Date today_local() {
    std::time_t now = std::time(nullptr);
    // Only the GUI thread asks, so the shared buffer of localtime is safe here.
    const std::tm local = *std::localtime(&now);
    return date::year{local.tm_year + 1900} / (local.tm_mon + 1) / local.tm_mday;
}

std::string format_date(const Date& d, const char* pattern) {
    std::tm tm{};
    tm.tm_year = year_of(d) - 1900;
    tm.tm_mon = static_cast<int>(static_cast<unsigned>(d.month())) - 1;
    tm.tm_mday = static_cast<int>(static_cast<unsigned>(d.day()));
    tm.tm_wday = static_cast<int>(date::weekday(d).c_encoding());
    // Days since 1 January, counted from 0: 1 March 2024 gives 31 + 29 = 60.
    tm.tm_yday = (date::sys_days(d) - date::sys_days(d.year() / date::January / 1)).count();
    char buf[256];
    const std::string expanded = with_four_digit_year(pattern, year_of(d));
    // A result that does not fit into the buffer makes strftime return 0, and the caller gets an
    // empty string.
    size_t n = std::strftime(buf, sizeof buf, expanded.c_str(), &tm);
    return std::string(buf, n);
}

holiday_checker::CalendarDate to_calendar_date(const Date& d) {
    return {year_of(d), static_cast<int>(static_cast<unsigned>(d.month())),
            static_cast<int>(static_cast<unsigned>(d.day()))};
}

}  // namespace ui
