/*
 * Works out from one opening date what the calendar should say after each key, then drives a
 * running calendar through those keys. The expected texts are all computed up front, each step's
 * date building on the one before. The walk then sends a key only once the previous step's texts
 * were heard, and stops at the first wait that fails.
 */
#include "key_steps.h"

#include <chrono>
#include <ctime>
#include <locale>

#include <gtest/gtest.h>

#include "calendar_process.h"
#include "platform/local_time.h"

std::string spoken_date(const date::year_month_day& d) {
    // The classic locale keeps day and month names English whatever the global locale is.
    return date::format(std::locale::classic(), "%A, %B %d, %Y", date::sys_days(d));
}

namespace {

std::string year_sentence(const date::year_month_day& d) {
    return "We are currently in " + std::to_string(static_cast<int>(d.year())) + ".";
}

// A year on, the day clamped to the month's last (29 February to 28 February).
date::year_month_day year_later(const date::year_month_day& d) {
    auto ym = (d.year() + date::years{1}) / d.month();
    auto last = date::year_month_day_last(ym.year(), date::month_day_last(ym.month())).day();
    return ym / (d.day() > last ? last : d.day());
}

}  // namespace

date::year_month_day today() {
    const std::tm local = platform::local_time::of(std::time(nullptr));
    // tm_year counts from 1900 and tm_mon from 0, so 126, 0, 5 gives 5 January 2026.
    return date::year{local.tm_year + 1900} / (local.tm_mon + 1) / local.tm_mday;
}

std::vector<std::string> start_texts(const date::year_month_day& opened) {
    return {"Welcome to Velkaro. The currently selected country is Indonesia. ", year_sentence(opened)};
}

std::vector<KeyStep> main_window_steps(const date::year_month_day& opened) {
    // Adding the day to a day count carries over month and year ends: 31 December 2026 becomes 1
    // January 2027.
    const auto tomorrow = date::year_month_day(date::sys_days(opened) + date::days{1});
    const auto next_year = year_later(tomorrow);
    std::vector<KeyStep> steps = {{"Right", {spoken_date(tomorrow)}}};
    // Into the next year: its data is loaded first, then the year and the date are spoken.
    if (tomorrow.year() != opened.year()) steps.back().texts.push_back(year_sentence(tomorrow));
    steps.push_back({"Next", {year_sentence(next_year), spoken_date(next_year)}});
    steps.push_back({"space", {"Nothing special on this date."}});
    return steps;
}

std::optional<std::string> start_and_walk(CalendarProcess& calendar, const date::year_month_day& opened,
                                          const std::vector<KeyStep>& steps) {
    calendar.start();
    auto window = calendar.wait_window("^" + CALENDAR_TITLE + "$", 20);
    if (!window) {
        // ASSERT macros need a void function, so failures are recorded here and nullopt tells the
        // caller to stop.
        ADD_FAILURE() << "no main window";
        return std::nullopt;
    }
    auto heard = calendar.wait_spoken(start_texts(opened));
    if (!heard) {
        ADD_FAILURE() << testing::PrintToString(calendar.spoken());
        return std::nullopt;
    }
    for (const auto& step : steps) {
        calendar.key(*window, step.keys);
        // Each wait takes the previous one's result, so the steps are matched in sequence.
        heard = calendar.wait_spoken(step.texts, *heard);
        if (!heard) {
            ADD_FAILURE() << step.keys << ": " << testing::PrintToString(calendar.spoken());
            return std::nullopt;
        }
    }
    return window;
}
