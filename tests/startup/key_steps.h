#pragma once
// The main window's answers to its keys as its user hears them, from the date it opened on and
// with no event data to be had (the test build's servers answer nowhere). One table for the
// calendar run as a process on every system; keys are xdotool names.
#include <optional>
#include <string>
#include <vector>

#include <date/date.h>

struct KeyStep {
    std::string keys;
    std::vector<std::string> texts;  // spoken after the key, in any order
};

// The welcome and the year sentence spoken at the start, for the English catalogue.
std::vector<std::string> start_texts(const date::year_month_day& opened);
// Right, Page Down, Space.
std::vector<KeyStep> main_window_steps(const date::year_month_day& opened);
// A date as the main window shows and speaks it ("Friday, January 01, 2027").
std::string spoken_date(const date::year_month_day& d);
// The local date now.
date::year_month_day today();

class CalendarProcess;
// Starts the calendar, waits for its main window and the start texts, then types each step and
// waits for its texts. The main window's id, or nullopt after a failure it has reported.
std::optional<std::string> start_and_walk(CalendarProcess& calendar, const date::year_month_day& opened,
                                          const std::vector<KeyStep>& steps);
