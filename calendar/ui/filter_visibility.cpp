// Whether one date passes the event filter: the date's year made the loaded one, then the rule.
#include "ui.h"

#include <fmt/format.h>

#include "navigation.h"
#include "ui/dates.h"

bool CalendarFrame::_is_date_visible_according_to_filters(ui::Date date_obj) {
    if (!_is_filter_active()) return true;
    const int year = ui::year_of(date_obj);
    if (current_year_of_data != year) {
        ui::logger().warning(fmt::format(
            "Visibility check for {} but data is for {}. Attempting sync load.",
            ui::iso_date(date_obj),
            current_year_of_data ? std::to_string(*current_year_of_data) : "None"));
        _ensure_year_data_loaded_if_needed_sync(year);
        // Another year's records must never decide about this date.
        if (current_year_of_data != year) return false;
    }
    return navigation::visible(active_filters, current_year_full_events, date_obj);
}
