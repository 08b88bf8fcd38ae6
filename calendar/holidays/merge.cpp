// One event record per date: the first public holiday of a date owns it, every later event of
// that date joins it.
#include <map>

#include "holidays/sources.h"

namespace holidays {
namespace {

using RecordsByDate = std::map<std::string, EventRecord>;  // ordered by date text, byte by byte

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

// Real answers list several holidays on one day (a national and a regional one, two feasts that
// fall together): a later one joins the date's record, so none of them is lost.
void place(RecordsByDate& by_date, const SourceEvent& event, EventRecord (*owner)(const SourceEvent&)) {
    auto it = by_date.find(event.date);
    if (it != by_date.end()) join(it->second, event);
    else by_date.emplace(event.date, owner(event));
}

}  // namespace

YearEvents merge_source_events(const std::vector<SourceEvent>& public_events,
                               const std::vector<SourceEvent>& custom_events) {
    RecordsByDate by_date;
    for (const auto& event : public_events) place(by_date, event, public_record);
    for (const auto& event : custom_events) place(by_date, event, custom_record);
    YearEvents list;
    list.reserve(by_date.size());
    for (auto& entry : by_date) list.push_back(std::move(entry.second));
    return list;
}

}  // namespace holidays
