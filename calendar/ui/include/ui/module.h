#pragma once
// Names shared by the window module: its logger, the filter values, the date type and the
// shapes of the window's state. No wx here, so dialogs and helpers can include it cheaply.
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include <date/date.h>

#include "config.h"
#include "holidays.h"
#include "log.h"
#include "navigation.h"

// The window reaches the holiday data, its calls and its types, under this one name.
namespace holiday_checker = holidays;

namespace ui {

// The window's log lines.
const vlog::Logger& logger();

// What tests may shorten; the defaults are the program's.
struct Settings {
    // A year whose load failed for want of an answer is loaded again in the background at most
    // this often while the user stays in it; another year that failed is not waited on again
    // for this long.
    std::chrono::milliseconds failed_year_retry_interval{std::chrono::seconds(30)};
};
Settings& settings();

// The filter values and the date type are those of the navigation rules.
using navigation::FILTER_RED_DATE_ALL;
using navigation::FILTER_RED_DATE_RED_ONLY;
using navigation::FILTER_TYPE_ALL;
using navigation::FILTER_TYPE_ALL_EVENTS;

// A calendar date of the proleptic Gregorian calendar; the window keeps it between years 1 and 9999.
using Date = navigation::Date;
// The clock behind "now" (the time announcement, today's date).
using dtime = std::chrono::system_clock;

// Text in, its translation in the current language out (UTF-8).
using TranslationFunc = config::TranslationFunc;

// The event filter: keys "red_date_status" and "selected_event_type".
using EventFilter = navigation::EventFilter;

// One year's event records, shared with the holiday caches and never changed.
using YearEventList = holiday_checker::YearEventList;

// Where a relabelled control takes its text: a source text to translate, or a function that
// returns the finished label in the current language.
using LabelSource = std::variant<std::string, std::function<std::string()>>;
using ControlsToTranslate = std::vector<std::pair<std::string, LabelSource>>;

}  // namespace ui
