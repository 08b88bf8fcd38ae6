// The custom event document's recurring and dated events, and the keys they may be written
// under.
#include <string_view>

#include <fmt/format.h>

#include "holidays/sources.h"
#include "holidays/support.h"

namespace holidays {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The parts are views into the text, so it must outlive them. Empty parts are kept: "02-14" gives
// two parts, "2--5" three with an empty middle, and an empty text one empty part.
std::vector<std::string_view> split_dashes(std::string_view text) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t dash; (dash = text.find('-', start)) != std::string_view::npos; start = dash + 1) {
        parts.push_back(text.substr(start, dash - start));
    }
    parts.push_back(text.substr(start));
    return parts;
}

// One digit 1-9 or two digits from 01 to `max`; with `blank_pad`, also a blank and one digit.
bool parse_small_number(std::string_view part, int max, bool blank_pad, int& value) {
    // A lone digit is not compared with max, which holds because callers pass 9 or more. A lone
    // "0" falls through to the size check and is refused.
    if (part.size() == 1 && is_digit(part[0]) && part[0] != '0') {
        value = part[0] - '0';
        return true;
    }
    if (part.size() != 2) return false;
    if (blank_pad && part[0] == ' ') return parse_small_number(part.substr(1), 9, false, value);
    if (!is_digit(part[0]) || !is_digit(part[1])) return false;
    // The value is written before the range check, so "13" with max 12 leaves 13 behind and
    // answers false; use it only after true.
    value = (part[0] - '0') * 10 + (part[1] - '0');
    return value >= 1 && value <= max;
}

// Takes exactly four digits, so "0987" is year 987, while "987" and "0000" are refused.
bool parse_year(std::string_view part, int& year) {
    if (part.size() != 4) return false;
    year = 0;
    for (char c : part) {
        if (!is_digit(c)) return false;
        year = year * 10 + (c - '0');
    }
    return year != 0;
}

// The month must already be 1 to 12, as it indexes the table. February has 29 days in 2000 and
// 2024 but 28 in 1900.
int days_in_month(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

bool valid_month_day(int year, std::string_view month_part, std::string_view day_part) {
    int month = 0, day = 0;
    // The order matters: days_in_month runs only once the month is known to be in range. Day "31"
    // passes the parser but fails here for month "04".
    return parse_small_number(month_part, 12, false, month) &&
           parse_small_number(day_part, 31, true, day) && day <= days_in_month(year, month);
}

SourceEvent custom_event(std::string date, const Json& event, const Translate& _) {
    SourceEvent out;
    out.date = std::move(date);
    out.name = member_or(event, "name", _("Unnamed Custom Event"));
    out.is_free_day_contribution = member_or(event, "is_free", false);
    out.event_type_str = member_or(event, "type", _("Custom"));
    out.history = member_or(event, "history", "");
    return out;
}

// A document's invalid keys are warned of one by one up to a few, then only counted: a document
// of thousands of them must not flood the log on every year it is read for.
constexpr int MAX_KEY_WARNINGS = 10;

// One counter serves both sections of a document, so the limit covers them together. With 13
// invalid keys, ten get their own line and finish reports 3 more.
class KeyWarnings {
public:
    // Counts one invalid key; answers whether it still gets a line of its own.
    bool warn_of_next() { return ++count_ <= MAX_KEY_WARNINGS; }
    void finish() const {
        if (count_ <= MAX_KEY_WARNINGS) return;
        logger().warning(fmt::format("Skipped {} more custom events with an invalid date format or data.",
                                     count_ - MAX_KEY_WARNINGS));
    }

private:
    int count_ = 0;
};

// The pointer leads into the document and is valid only as long as that lives. A missing section
// and one that is not an object both give null.
const Json* events_member(const Json& document, const char* name) {
    auto it = document.find(name);
    return it != document.end() && it->is_object() ? &*it : nullptr;
}

void add_recurring(const Json& document, int year, const Translate& _, KeyWarnings& warnings,
                   std::vector<SourceEvent>& out) {
    const Json* events = events_member(document, "recurring_events");
    if (!events) return;
    for (auto it = events->begin(); it != events->end(); ++it) {
        if (!it.value().is_object()) continue;
        if (!is_valid_month_day_key(it.key())) {
            if (warnings.warn_of_next()) {
                logger().warning(fmt::format("Invalid MM-DD format '{}' or data for recurring custom event.",
                                             vlog::outside(it.key())));
            }
            continue;
        }
        // The key's spelling is kept, not padded: "2-7" in 2024 becomes "2024-2-7".
        out.push_back(custom_event(std::to_string(year) + "-" + it.key(), it.value(), _));
    }
}

void add_dated(const Json& document, int year, const Translate& _, KeyWarnings& warnings,
               std::vector<SourceEvent>& out) {
    const Json* events = events_member(document, "specific_date_events");
    if (!events) return;
    for (auto it = events->begin(); it != events->end(); ++it) {
        if (!it.value().is_object()) continue;
        int key_year = 0;
        // Checked before the year is compared, so an invalid key is warned of whichever year is
        // asked for, while a valid key of another year is passed over silently.
        if (!is_valid_date_key(it.key(), &key_year)) {
            if (warnings.warn_of_next()) {
                logger().warning(fmt::format("Invalid YYYY-MM-DD format '{}' or data for specific custom event.",
                                             vlog::outside(it.key())));
            }
            continue;
        }
        if (key_year == year) out.push_back(custom_event(it.key(), it.value(), _));
    }
}

}  // namespace

// An accepted key is a real date in every year; "02-29" is refused even when the year asked for is
// a leap year.
bool is_valid_month_day_key(const std::string& key) {
    const auto parts = split_dashes(key);
    // Month-day keys are checked against 1900, which has no 29 February.
    return parts.size() == 2 && valid_month_day(1900, parts[0], parts[1]);
}

// Writes year_out only on success, and it may be null. The year is parsed first because the day
// check needs it: "2024-02-29" passes, "2023-02-29" does not.
bool is_valid_date_key(const std::string& key, int* year_out) {
    const auto parts = split_dashes(key);
    int year = 0;
    if (parts.size() != 3 || !parse_year(parts[0], year) || !valid_month_day(year, parts[1], parts[2])) {
        return false;
    }
    if (year_out) *year_out = year;
    return true;
}

// Recurring events come before dated ones, and two on the same day both stay in the list.
std::vector<SourceEvent> custom_source_events(const Json& document, int year, const Translate& _) {
    std::vector<SourceEvent> events;
    if (!document.is_object()) return events;
    KeyWarnings warnings;
    add_recurring(document, year, _, warnings, events);
    add_dated(document, year, _, warnings, events);
    warnings.finish();
    return events;
}

}  // namespace holidays
