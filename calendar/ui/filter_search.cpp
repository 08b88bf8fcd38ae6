// The day-by-day search for the next date the event filter lets through.
#include "ui.h"

#include "ui/dates.h"

std::optional<ui::Date> CalendarFrame::_find_next_visible_date_in_direction(ui::Date start_date,
                                                                            int direction_days,
                                                                            int max_attempts) {
    ui::Date candidate_date = start_date;
    for (int attempt = 0; attempt < max_attempts; ++attempt) {
        const std::optional<ui::Date> next = ui::add_days(candidate_date, direction_days);
        // The calendar ends at years 1 and 9999: nothing lies beyond to be found.
        if (!next) return std::nullopt;
        candidate_date = *next;
        _ensure_year_data_loaded_if_needed_sync(ui::year_of(candidate_date));
        if (_is_date_visible_according_to_filters(candidate_date)) return candidate_date;
    }
    return std::nullopt;
}

std::optional<ui::Date> CalendarFrame::_find_nearest_visible_date(ui::Date around) {
    constexpr int NEARBY_DAYS = 35;
    // Forward first: `around` itself and the 34 days after it, then it and the 34 days before.
    for (const int direction : {+1, -1}) {
        _ensure_year_data_loaded_if_needed_sync(ui::year_of(around));
        if (_is_date_visible_according_to_filters(around)) return around;
        if (auto found = _find_next_visible_date_in_direction(around, direction, NEARBY_DAYS - 1)) {
            return found;
        }
    }
    return std::nullopt;
}
