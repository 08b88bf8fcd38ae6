#pragma once
// The rules of the window's date navigation, without the window: the calendar steps of the keys,
// which dates the event filter lets through, the search for the next such date, and the year
// lists one operation of the window has loaded. Nothing here fetches, speaks or logs: the window
// hands in what a rule needs (a year's list, a visibility test that may load a year) and acts on
// the answer, so every rule can be tried without a display.
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include <date/date.h>

#include "holidays.h"

namespace navigation {

// ---- Calendar dates: years 1 to 9999; a step that would leave them gives no value ----

// A calendar date of the proleptic Gregorian calendar.
using Date = date::year_month_day;

inline constexpr int FIRST_YEAR = 1;
inline constexpr int LAST_YEAR = 9999;

bool in_range(const Date& d);
int year_of(const Date& d);
std::optional<Date> add_days(const Date& d, int days);
// The day is clamped to the last day of the target month (31 January + 1 month = 28/29 February).
std::optional<Date> add_months(const Date& d, int months);
std::optional<Date> add_years(const Date& d, int years);
// Days one can step from `d` in `direction` (+1 or -1) before leaving the range.
int days_to_range_end(const Date& d, int direction);
// "YYYY-MM-DD", the form of the event records' `date`.
std::string iso_date(const Date& d);

// ---- The event filter ----

inline constexpr const char* FILTER_RED_DATE_ALL = "all";
inline constexpr const char* FILTER_RED_DATE_RED_ONLY = "red_only";
inline constexpr const char* FILTER_TYPE_ALL = "all";
inline constexpr const char* FILTER_TYPE_ALL_EVENTS = "all_events";

// Keys "red_date_status" and "selected_event_type".
using EventFilter = std::map<std::string, std::string>;

// The value under "red_date_status" or "selected_event_type"; a key the map lacks reads as
// "all", the default of both.
std::string filter_value(const EventFilter& filters, const char* key);
// Either key holds something other than "all".
bool is_active(const EventFilter& filters);

// Whether `date` passes the filter, judged from `events`, the list of the date's own year (the
// caller makes sure of that). The first record of the date decides; a date without one passes
// only an inactive filter.
bool visible(const EventFilter& filters, const holidays::YearEventList& events, const Date& date);

// ---- Searches for the next visible date ----

// Whether a date is visible; the window's test loads the date's year when it must.
using IsVisible = std::function<bool(const Date&)>;

// Candidate dates a key step's search examines at most.
inline constexpr int MAX_SEARCH_ATTEMPTS = 732;

// The first visible date among start + 1 x direction ... start + max_attempts x direction;
// `start` itself is never examined. Nothing when none is, or the calendar ends first.
std::optional<Date> next_visible(const Date& start, int direction, int max_attempts,
                                 const IsVisible& is_visible);

// The search that moves the shown date off a date the filter hides (after Apply, after a
// refresh): the first visible date among `around` and the 34 days after it, else among `around`
// and the 34 days before it. `search` is the window's next_visible.
using Search = std::function<std::optional<Date>(const Date& start, int direction, int max_attempts)>;
std::optional<Date> nearest_visible(const Date& around, const IsVisible& is_visible,
                                    const Search& search);

// ---- The key steps ----

enum class Unit { Day, Month, Year };

struct Step {
    Unit unit;
    int direction;  // +1 or -1, also the direction of a filtered search
};

struct StepOutcome {
    enum class Kind {
        Moved,    // `date` is the new shown date
        NoMatch,  // the filter lets no date through in this direction: say so, stay
        Refused,  // the step would leave the calendar: stay, say nothing
    };
    Kind kind;
    Date date;
};

// Where one key step takes the shown date. With a filter active, `search` (the window's
// next_visible) looks for the first date it lets through, starting with the neighbouring day for
// a day step and with the target date itself for a month or year step; without one `search` is
// empty and the step lands on its target.
StepOutcome step(const Date& shown, Step step, const Search& search);

// ---- The year loads of one operation ----

// What one operation of the window (one key press, one Apply, one refresh finish) has loaded,
// year by year. Within it a year is loaded at most once: asked again, also when its load gave
// nothing, the operation answers what it got, so a year that cannot be fetched costs one fetch
// instead of one per date examined. The next operation tries again.
class YearLoads {
public:
    // The list this operation got for `year`, or nothing when it has not loaded it.
    std::optional<holidays::YearEventList> find(int year) const;
    void note(int year, holidays::YearEventList list);

private:
    std::map<int, holidays::YearEventList> lists_;
};

// ---- Years whose load failed ----

// The years whose last load ended without data because a request failed or timed out (a silent
// server, a firewall), with the empty list that load gave. Waiting on such a year again would
// hold the user for the whole bound once more: the year the user stays in is answered from its
// empty list for as long as it keeps failing, and loaded again in the background instead, not
// more often than once an interval; any other year so only within the interval after it failed
// (a filtered search passing through it), after which it is worth one more wait.
class FailedYears {
public:
    using Clock = std::chrono::steady_clock;

    // What a load of `year` that ended at `now` gave: a failed one marks the year, any other
    // (data, or a server that has nothing for it) forgets it.
    void note(int year, const holidays::YearLoad& load, Clock::time_point now);
    // The list to answer for `year` without waiting on the network, or nothing when a load may
    // wait for it. `user_stays`: the year is the shown date's.
    std::optional<holidays::YearEventList> answer(int year, bool user_stays, Clock::time_point now,
                                                  Clock::duration interval) const;
    // Whether a background load of the failed `year` may start at `now`: the interval has passed
    // since its last load ended or a background one started. When it may, that start counts.
    bool start_reload(int year, Clock::time_point now, Clock::duration interval);

private:
    struct Failure {
        holidays::YearEventList list;
        Clock::time_point last_attempt;
    };
    std::map<int, Failure> years_;
};

// Keeps an operation open in `slot` while it lives, unless one is open there already: what
// runs inside an operation (the filter applied from the dialog of a key press, the callback of
// an installed year) belongs to it. The years it loads on its thread say their failure texts
// once for the whole operation (holidays::FailureTextScope).
class Operation {
public:
    explicit Operation(std::optional<YearLoads>& slot);
    ~Operation();
    Operation(const Operation&) = delete;
    Operation& operator=(const Operation&) = delete;

    YearLoads& loads() const { return *slot_; }

private:
    std::optional<YearLoads>& slot_;
    bool opened_;
    std::optional<holidays::FailureTextScope> failure_texts_;
};

}  // namespace navigation
