#include "ui/dates.h"

#include <ctime>

#include <fmt/format.h>

#include "holidays.h"

namespace ui {

namespace {

constexpr Date first_date() { return date::year{FIRST_YEAR} / date::January / 1; }
constexpr Date last_date() { return date::year{LAST_YEAR} / date::December / 31; }

std::optional<Date> checked(const Date& d) {
    if (!in_range(d)) return std::nullopt;
    return d;
}

Date clamp_day(const date::year_month& ym, date::day day) {
    Date d = ym / day;
    return d.ok() ? d : Date(ym / date::last);
}

// The C runtime writes year 1 as "1"; the window always shows four digits ("0001").
std::string with_four_digit_year(const char* pattern, int year) {
    std::string out;
    for (const char* p = pattern; *p; ++p) {
        if (p[0] == '%' && p[1] == 'Y') {
            out += fmt::format("{:04d}", year);
            ++p;
        } else if (p[0] == '%' && p[1] == '%') {
            out += "%%";
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}

}  // namespace

bool in_range(const Date& d) {
    return d.ok() && d >= first_date() && d <= last_date();
}

int year_of(const Date& d) { return static_cast<int>(d.year()); }

Date today_local() {
    std::time_t now = std::time(nullptr);
    // Only the GUI thread asks, so the shared buffer of localtime is safe here.
    const std::tm local = *std::localtime(&now);
    return date::year{local.tm_year + 1900} / (local.tm_mon + 1) / local.tm_mday;
}

std::optional<Date> add_days(const Date& d, int days) {
    return checked(Date(date::sys_days(d) + date::days{days}));
}

std::optional<Date> add_months(const Date& d, int months) {
    date::year_month ym = d.year() / d.month() + date::months{months};
    return checked(clamp_day(ym, d.day()));
}

std::optional<Date> add_years(const Date& d, int years) {
    date::year_month ym = (d.year() + date::years{years}) / d.month();
    return checked(clamp_day(ym, d.day()));
}

int days_to_range_end(const Date& d, int direction) {
    const Date end = direction > 0 ? last_date() : first_date();
    auto span = date::sys_days(end) - date::sys_days(d);
    return static_cast<int>(direction > 0 ? span.count() : -span.count());
}

std::string format_date(const Date& d, const char* pattern) {
    std::tm tm{};
    tm.tm_year = year_of(d) - 1900;
    tm.tm_mon = static_cast<int>(static_cast<unsigned>(d.month())) - 1;
    tm.tm_mday = static_cast<int>(static_cast<unsigned>(d.day()));
    tm.tm_wday = static_cast<int>(date::weekday(d).c_encoding());
    tm.tm_yday = (date::sys_days(d) - date::sys_days(d.year() / date::January / 1)).count();
    char buf[256];
    const std::string expanded = with_four_digit_year(pattern, year_of(d));
    size_t n = std::strftime(buf, sizeof buf, expanded.c_str(), &tm);
    return std::string(buf, n);
}

std::string iso_date(const Date& d) {
    return fmt::format("{:04d}-{:02d}-{:02d}", year_of(d), static_cast<unsigned>(d.month()),
                       static_cast<unsigned>(d.day()));
}

holiday_checker::CalendarDate to_calendar_date(const Date& d) {
    return {year_of(d), static_cast<int>(static_cast<unsigned>(d.month())),
            static_cast<int>(static_cast<unsigned>(d.day()))};
}

}  // namespace ui
