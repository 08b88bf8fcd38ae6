// Calendar arithmetic of the shown date.
#include <fmt/format.h>

#include "navigation.h"

namespace navigation {

namespace {

constexpr Date first_date() { return date::year{FIRST_YEAR} / date::January / 1; }
constexpr Date last_date() { return date::year{LAST_YEAR} / date::December / 31; }

std::optional<Date> checked(const Date& d) {
    if (!in_range(d)) return std::nullopt;
    return d;
}

// Keeps the day where the month has it and otherwise falls back to the month's last day: 29
// February 2024 plus one year gives 2025-02-29, which is not ok, so the result is 28 February
// 2025.
Date clamp_day(const date::year_month& ym, date::day day) {
    Date d = ym / day;
    return d.ok() ? d : Date(ym / date::last);
}

}  // namespace

bool in_range(const Date& d) {
    // The ok test is needed beside the bounds, because the comparison goes field by field and
    // would let 30 February through.
    return d.ok() && d >= first_date() && d <= last_date();
}

int year_of(const Date& d) { return static_cast<int>(d.year()); }

std::optional<Date> add_days(const Date& d, int days) {
    return checked(Date(date::sys_days(d) + date::days{days}));
}

std::optional<Date> add_months(const Date& d, int months) {
    // Adding to the year and month pair carries into the year, so December 2024 plus 1 is January
    // 2025.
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
    // Backwards the end lies before the date and the span is negative, hence the changed sign.
    // From 3 January of year 1 the answer is 2.
    return static_cast<int>(direction > 0 ? span.count() : -span.count());
}

std::string iso_date(const Date& d) {
    return fmt::format("{:04d}-{:02d}-{:02d}", year_of(d), static_cast<unsigned>(d.month()),
                       static_cast<unsigned>(d.day()));
}

}  // namespace navigation
