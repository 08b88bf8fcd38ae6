// The searches for the next date the event filter lets through, and the key steps that use them.
#include <algorithm>

#include "navigation.h"

namespace navigation {

namespace {

constexpr int NEARBY_DAYS = 35;

std::optional<Date> unfiltered_target(const Date& shown, Step step) {
    switch (step.unit) {
        case Unit::Day: return add_days(shown, step.direction);
        case Unit::Month: return add_months(shown, step.direction);
        case Unit::Year: return add_years(shown, step.direction);
    }
    return std::nullopt;
}

}  // namespace

std::optional<Date> next_visible(const Date& start, int direction, int max_attempts,
                                 const IsVisible& is_visible) {
    Date candidate_date = start;
    for (int attempt = 0; attempt < max_attempts; ++attempt) {
        const std::optional<Date> next = add_days(candidate_date, direction);
        // The calendar ends at years 1 and 9999: nothing lies beyond to be found.
        if (!next) return std::nullopt;
        candidate_date = *next;
        if (is_visible(candidate_date)) return candidate_date;
    }
    return std::nullopt;
}

std::optional<Date> nearest_visible(const Date& around, const IsVisible& is_visible,
                                    const Search& search) {
    // Forward first. `around` is tried by itself rather than by a search from the day beside it,
    // which may lie outside the calendar.
    for (const int direction : {+1, -1}) {
        if (is_visible(around)) return around;
        if (auto found = search(around, direction, NEARBY_DAYS - 1)) return found;
    }
    return std::nullopt;
}

StepOutcome step(const Date& shown, Step step, const Search& search) {
    const std::optional<Date> target = unfiltered_target(shown, step);
    if (!target) return {StepOutcome::Kind::Refused, shown};
    if (!search) return {StepOutcome::Kind::Moved, *target};
    // The search never examines its start, so a month or year step starts one day short of its
    // target; the target lies inside the calendar, and so does the day before it on the way.
    const Date search_start_date =
        step.unit == Unit::Day ? shown : *add_days(*target, -step.direction);
    const int attempts =
        std::min(MAX_SEARCH_ATTEMPTS, days_to_range_end(search_start_date, step.direction));
    if (const std::optional<Date> next = search(search_start_date, step.direction, attempts)) {
        return {StepOutcome::Kind::Moved, *next};
    }
    // Running into the end of the calendar is a refused step, not a filter miss.
    return {attempts == MAX_SEARCH_ATTEMPTS ? StepOutcome::Kind::NoMatch : StepOutcome::Kind::Refused,
            shown};
}

}  // namespace navigation
