// What one date of a year event list holds, and the event types of a year.
#include <cstdio>
#include <set>

#include <fmt/format.h>

#include "config.h"
#include "holidays.h"
#include "holidays/support.h"

namespace holidays {
namespace {

// Derives the lookup's resolution text from the record's source and, for a public holiday, from
// whether anything joined it. A "nager" record with one collided event gives
// "nager_with_custom_collision", with none "nager_only". Custom records are split by their
// free-day value instead, even when other custom events joined them. Another source gives an empty
// text.
std::string resolution_of(const EventRecord& record) {
    if (record.primary_source == "nager") {
        return record.collided_events.empty() ? "nager_only" : "nager_with_custom_collision";
    }
    if (record.primary_source == "custom") {
        return counts_as_true(record.is_red_letter_day) ? "custom_red_day" : "custom_informational";
    }
    return "";
}

// Zero-padded, because records are matched by their date text: 2026, 3, 7 becomes "2026-03-07".
std::string date_text(const CalendarDate& date) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", date.year, date.month, date.day);
    return buf;
}

// A length above 1 means a type already follows the brace, so a comma is due. An empty set gives
// "{}".
std::string set_text(const std::set<std::string>& types) {
    std::string out = "{";
    for (const auto& t : types) out += (out.size() > 1 ? ", '" : "'") + t + "'";
    return out + "}";
}

}  // namespace

// Scans for the first record with this date text; the merge leaves one record per date, so the
// first match is enough. A null list, an empty list and a date without a record all answer
// nullopt.
std::optional<DateLookupRecord> check_date_is_holiday(const CalendarDate& date_obj,
                                                      const YearEventList& year_events_list) {
    if (!year_events_list || year_events_list->empty()) return std::nullopt;
    const std::string date_str = date_text(date_obj);
    for (const auto& record : *year_events_list) {
        if (record.date != date_str) continue;
        DateLookupRecord out;
        out.is_red_day = counts_as_true(record.is_red_letter_day);
        out.name = record.primary_name;
        out.type = record.primary_type;
        out.resolution_type = resolution_of(record);
        out.history = record.history;
        if (out.resolution_type == "nager_with_custom_collision") {
            // This resolution is given only when collided_events has an element, so front() is
            // valid here. Later collided events are not reported.
            const auto& first_collided = record.collided_events.front();
            out.colliding_name = first_collided.name;
            out.colliding_type = first_collided.type;
            out.colliding_is_informational = !counts_as_true(first_collided.is_free_contribution);
        }
        return out;
    }
    return std::nullopt;
}

std::vector<std::string> get_distinct_event_types_for_year(int year, const std::string& country_code) {
    logger().debug(fmt::format("Getting distinct event types for {}, {}, lang {}", year, country_code,
                               config::current_language()));
    // The pointer is dereferenced below without a check, so this relies on getting a list, if only
    // an empty one.
    const YearEventList list = get_holidays_for_year(year, country_code, false);
    std::set<std::string> unique_types;
    auto add = [&](const Json& type) {
        // Null and empty types are skipped. The set drops repeats and gives the answer its byte
        // order.
        if (counts_as_true(type)) unique_types.insert(text_of(type));
    };
    for (const auto& record : *list) {
        add(record.primary_type);
        for (const auto& event : record.collided_events) add(event.type);
    }
    logger().debug("Found distinct types: " + set_text(unique_types));
    return {unique_types.begin(), unique_types.end()};
}

}  // namespace holidays
