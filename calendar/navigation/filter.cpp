// Whether one date passes the event filter, judged from its year's records.
#include "navigation.h"

namespace navigation {

namespace {

// A null list and a list without the date both give null. The pointer refers into the list, so it
// holds only while that list lives.
const holidays::EventRecord* first_record_on(const holidays::YearEventList& events,
                                             const std::string& date_str_to_check) {
    if (!events) return nullptr;
    for (const holidays::EventRecord& record : *events) {
        if (record.date == date_str_to_check) return &record;
    }
    return nullptr;
}

// A record carries a type as its primary type or as the type of one of its collided events.
bool carries_type(const holidays::EventRecord& record, const std::string& wanted) {
    // A type that does not count as true never matches, even when its text equals the wanted one.
    if (holidays::counts_as_true(record.primary_type) &&
        holidays::text_of(record.primary_type) == wanted) {
        return true;
    }
    for (const holidays::CollidedEvent& collided : record.collided_events) {
        if (holidays::counts_as_true(collided.type) && holidays::text_of(collided.type) == wanted) {
            return true;
        }
    }
    return false;
}

// A status other than the two known ones hides the date, whatever its record says.
bool passes_red_rule(const std::string& red_date_status, const holidays::EventRecord* record) {
    if (red_date_status == FILTER_RED_DATE_ALL) return true;
    if (red_date_status == FILTER_RED_DATE_RED_ONLY) {
        return record && holidays::counts_as_true(record->is_red_letter_day);
    }
    return false;
}

// The order of the tests matters: "all" passes even without a record, "all_events" needs a record
// of whatever type, and any other value is compared with the types the record carries.
bool passes_type_rule(const std::string& selected_filter_type,
                      const holidays::EventRecord* record) {
    if (selected_filter_type == FILTER_TYPE_ALL) return true;
    if (!record) return false;
    if (selected_filter_type == FILTER_TYPE_ALL_EVENTS) return true;
    return carries_type(*record, selected_filter_type);
}

}  // namespace

// Both keys use the same word for their default, so one fallback serves them both and an empty map
// makes an inactive filter.
std::string filter_value(const EventFilter& filters, const char* key) {
    const auto it = filters.find(key);
    return it == filters.end() ? FILTER_TYPE_ALL : it->second;
}

bool is_active(const EventFilter& filters) {
    return filter_value(filters, "red_date_status") != FILTER_RED_DATE_ALL ||
           filter_value(filters, "selected_event_type") != FILTER_TYPE_ALL;
}

bool visible(const EventFilter& filters, const holidays::YearEventList& events, const Date& date) {
    if (!is_active(filters)) return true;
    const holidays::EventRecord* event_on_date = first_record_on(events, iso_date(date));
    // Both rules judge the same record and both must pass. With "red_only" and "all_events", a
    // date whose first record is not red stays hidden even if a later record of that date is red.
    if (!passes_red_rule(filter_value(filters, "red_date_status"), event_on_date)) return false;
    return passes_type_rule(filter_value(filters, "selected_event_type"), event_on_date);
}

}  // namespace navigation
