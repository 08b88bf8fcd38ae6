// The event filter's state: whether it is active and how the window describes it.
#include "ui.h"

#include <fmt/format.h>

#include "config.h"
#include "ui/filter.h"

using ui::filter_value;

bool CalendarFrame::_is_filter_active() { return navigation::is_active(active_filters); }

std::string CalendarFrame::_get_filter_status_display_string() {
    _ = config::get_translation_func();
    if (!_is_filter_active()) return _("None");
    std::vector<std::string> parts;
    if (filter_value(active_filters, "red_date_status") == ui::FILTER_RED_DATE_RED_ONLY) {
        parts.push_back(_("Red Dates Only"));
    }
    const std::string selected_event_type_filter =
        filter_value(active_filters, "selected_event_type");
    if (selected_event_type_filter == ui::FILTER_TYPE_ALL_EVENTS) {
        parts.push_back(_("All Events"));
    } else if (selected_event_type_filter != ui::FILTER_TYPE_ALL) {
        parts.push_back(fmt::format(fmt::runtime(_("Type: {type}")),
                                    fmt::arg("type", selected_event_type_filter)));
    }
    // A red-date value other than "red_only" keeps the filter active without a part of its own.
    if (parts.empty()) return _("None");
    std::string joined = parts[0];
    for (std::size_t i = 1; i < parts.size(); ++i) joined += "; " + parts[i];
    return joined;
}
