// Filtered navigation and the filter command: placeholder bodies, the filter stays inactive.
#include "ui.h"

#include "ui/dates.h"

bool CalendarFrame::_is_filter_active() { return false; }

bool CalendarFrame::_is_date_visible_according_to_filters(ui::Date) { return true; }

std::optional<ui::Date> CalendarFrame::_find_next_visible_date_in_direction(ui::Date start_date,
                                                                            int direction_days,
                                                                            int) {
    return ui::add_days(start_date, direction_days);
}

void CalendarFrame::show_filter_dialog() {}

void CalendarFrame::_apply_filters_and_update_view() {}

std::string CalendarFrame::_get_filter_status_display_string() { return _("None"); }
