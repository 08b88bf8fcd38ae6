// The day-by-day search for the next date the event filter lets through, each candidate's year
// loaded before it is judged.
#include "ui.h"

#include "navigation.h"
#include "ui/dates.h"

namespace {

// Both searches leave the walk over dates to navigation and supply the test for a candidate date.
// The nearest-date search also passes in _find_next_visible_date_in_direction for its scans, so
// both judge a date by the same predicate. Each enters an Operation on year_loads_of_operation
// before its walk starts.
navigation::IsVisible loading_visibility(CalendarFrame& frame) {
    return [&frame](const ui::Date& candidate_date) {
        // With a filter active, the visibility test reads the one loaded year, so a walk from 31
        // December to 1 January has to swap that year first.
        frame._ensure_year_data_loaded_if_needed_sync(ui::year_of(candidate_date));
        return frame._is_date_visible_according_to_filters(candidate_date);
    };
}

}  // namespace

std::optional<ui::Date> CalendarFrame::_find_next_visible_date_in_direction(ui::Date start_date,
                                                                            int direction_days,
                                                                            int max_attempts) {
    navigation::Operation operation(year_loads_of_operation);
    return navigation::next_visible(start_date, direction_days, max_attempts,
                                    loading_visibility(*this));
}

std::optional<ui::Date> CalendarFrame::_find_nearest_visible_date(ui::Date around) {
    navigation::Operation operation(year_loads_of_operation);
    return navigation::nearest_visible(
        around, loading_visibility(*this), [this](const ui::Date& start, int direction, int attempts) {
            return _find_next_visible_date_in_direction(start, direction, attempts);
        });
}
