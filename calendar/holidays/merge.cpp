// One event record per date: public holidays own their dates, custom events join them.
#include <map>

#include "holidays/sources.h"

namespace holidays {
namespace {

EventRecord public_record(const SourceEvent& event) {
    return EventRecord{event.date, event.name, event.event_type_str, true, "nager", "", {}};
}

EventRecord custom_record(const SourceEvent& event) {
    return EventRecord{event.date, event.name, event.event_type_str,
                       event.is_free_day_contribution, "custom", event.history, {}};
}

void join(EventRecord& record, const SourceEvent& event) {
    record.collided_events.push_back(
        CollidedEvent{event.name, event.event_type_str, event.is_free_day_contribution});
    if (counts_as_true(event.history)) record.history = event.history;
}

}  // namespace

YearEvents merge_source_events(const std::vector<SourceEvent>& public_events,
                               const std::vector<SourceEvent>& custom_events) {
    // Ordered by date text, byte by byte: the list's sort order.
    std::map<std::string, EventRecord> by_date;
    for (const auto& event : public_events) by_date.insert_or_assign(event.date, public_record(event));
    for (const auto& event : custom_events) {
        auto it = by_date.find(event.date);
        if (it != by_date.end()) join(it->second, event);
        else by_date.emplace(event.date, custom_record(event));
    }
    YearEvents list;
    list.reserve(by_date.size());
    for (auto& entry : by_date) list.push_back(std::move(entry.second));
    return list;
}

}  // namespace holidays
