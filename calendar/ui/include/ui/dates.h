#pragma once
// Calendar arithmetic and date texts of the window. Steps that would leave years 1 to 9999 give
// no value: the window never shows a date outside them.
#include <optional>
#include <string>

#include "navigation.h"
#include "ui/module.h"

namespace holidays {
struct CalendarDate;
}  // namespace holidays

namespace ui {

using navigation::FIRST_YEAR;
using navigation::LAST_YEAR;

using navigation::add_days;
using navigation::add_months;
using navigation::add_years;
using navigation::days_to_range_end;
using navigation::in_range;
using navigation::iso_date;
using navigation::year_of;

Date today_local();

// strftime under the C runtime's LC_TIME, so names follow the language's time locale.
std::string format_date(const Date& d, const char* pattern);
// The same date in the holiday module's form.
holiday_checker::CalendarDate to_calendar_date(const Date& d);

}  // namespace ui
