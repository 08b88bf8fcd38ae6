#pragma once
// Turning the two sources' answers into source events and merging them into one year event
// list. No network, no lock, no cache: the assembly fetches first and calls these on the bodies.
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "holidays.h"
#include "holidays/json_read.h"

namespace holidays {

using Translate = std::function<std::string(const std::string&)>;

// One event of either source as it enters the merge.
struct SourceEvent {
    std::string date;
    Json name;
    Json is_free_day_contribution;
    Json event_type_str;
    Json history;
};

// A public-holiday answer that is JSON but not the expected list of holidays.
class MalformedAnswer : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The public holidays of an answer, in answer order; throws MalformedAnswer. `_` gives the
// translated default type.
std::vector<SourceEvent> parse_public_holidays(const Json& answer, const Translate& _);

// "%m-%d" and "%Y-%m-%d" keys as the custom event document may write them (one-digit parts
// and a blank-padded day accepted; 29 February never a month-day key).
bool is_valid_month_day_key(const std::string& key);
bool is_valid_date_key(const std::string& key, int* year_out = nullptr);

// The custom events of a document for `year`: recurring events first, then dated ones, each in
// document order. Logs a WARNING for each of the first ten invalid keys and one line counting
// the rest; anything not shaped as expected yields nothing.
std::vector<SourceEvent> custom_source_events(const Json& document, int year, const Translate& _);

// One record per date, sorted by date text.
YearEvents merge_source_events(const std::vector<SourceEvent>& public_events,
                               const std::vector<SourceEvent>& custom_events);

}  // namespace holidays
