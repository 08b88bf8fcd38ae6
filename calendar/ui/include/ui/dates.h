#pragma once
// Calendar arithmetic and date texts of the window. Steps that would leave years 1 to 9999 give
// no value: the window never shows a date outside them.
#include <optional>
#include <string>

#include "ui/module.h"

namespace holidays {
struct CalendarDate;
}  // namespace holidays

namespace ui {

inline constexpr int FIRST_YEAR = 1;
inline constexpr int LAST_YEAR = 9999;

bool in_range(const Date& d);
int year_of(const Date& d);
Date today_local();

std::optional<Date> add_days(const Date& d, int days);
// The day is clamped to the last day of the target month (31 January + 1 month = 28/29 February).
std::optional<Date> add_months(const Date& d, int months);
std::optional<Date> add_years(const Date& d, int years);

// Days one can step from `d` in `direction` (+1 or -1) before leaving the range.
int days_to_range_end(const Date& d, int direction);

// strftime under the C runtime's LC_TIME, so names follow the language's time locale.
std::string format_date(const Date& d, const char* pattern);
// "YYYY-MM-DD", the form of the event records' `date`.
std::string iso_date(const Date& d);
// The same date in the holiday module's form.
holiday_checker::CalendarDate to_calendar_date(const Date& d);

}  // namespace ui
