// Whether one date passes the event filter, judged from the loaded year's records.
#include "ui.h"

#include <fmt/format.h>

#include "holidays.h"
#include "ui/dates.h"
#include "ui/filter.h"

namespace {

const holiday_checker::EventRecord* first_record_on(const ui::YearEventList& events,
                                             const std::string& date_str_to_check) {
    if (!events) return nullptr;
    for (const holiday_checker::EventRecord& record : *events) {
        if (record.date == date_str_to_check) return &record;
    }
    return nullptr;
}

// A record carries a type as its primary type or as the type of one of its collided events.
bool carries_type(const holiday_checker::EventRecord& record, const std::string& wanted) {
    if (holiday_checker::counts_as_true(record.primary_type) &&
        holiday_checker::text_of(record.primary_type) == wanted) {
        return true;
    }
    for (const holiday_checker::CollidedEvent& collided : record.collided_events) {
        if (holiday_checker::counts_as_true(collided.type) &&
            holiday_checker::text_of(collided.type) == wanted) {
            return true;
        }
    }
    return false;
}

bool passes_red_rule(const std::string& red_date_status, const holiday_checker::EventRecord* record) {
    if (red_date_status == ui::FILTER_RED_DATE_ALL) return true;
    if (red_date_status == ui::FILTER_RED_DATE_RED_ONLY) {
        return record && holiday_checker::counts_as_true(record->is_red_letter_day);
    }
    return false;
}

bool passes_type_rule(const std::string& selected_filter_type,
                      const holiday_checker::EventRecord* record) {
    if (selected_filter_type == ui::FILTER_TYPE_ALL) return true;
    if (!record) return false;
    if (selected_filter_type == ui::FILTER_TYPE_ALL_EVENTS) return true;
    return carries_type(*record, selected_filter_type);
}

}  // namespace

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
    const holiday_checker::EventRecord* event_on_date =
        first_record_on(current_year_full_events, ui::iso_date(date_obj));
    if (!passes_red_rule(ui::filter_value(active_filters, "red_date_status"), event_on_date)) return false;
    return passes_type_rule(ui::filter_value(active_filters, "selected_event_type"), event_on_date);
}
