// How values of either source are judged, shown and compared.
#include <algorithm>
#include <cmath>

#include "holidays/support.h"

namespace holidays {

// Null, false, zero of each number type and empty texts or containers count as false. The text "0"
// and the list [0] are not empty, so they count as true.
bool counts_as_true(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null:
        case Json::value_t::discarded: return false;
        case Json::value_t::boolean: return value.get<bool>();
        case Json::value_t::number_integer: return value.get<std::int64_t>() != 0;
        case Json::value_t::number_unsigned: return value.get<std::uint64_t>() != 0;
        case Json::value_t::number_float: return value.get<double>() != 0.0;
        case Json::value_t::string: return !value.get_ref<const std::string&>().empty();
        default: return !value.empty();  // arrays, objects, binary
    }
}

// A text comes back without quotes and null as an empty text; other values come back as one-line
// JSON.
std::string text_of(const Json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_null()) return {};
    // The replace handler puts a replacement character for bytes that are not UTF-8, where the
    // default handler would throw.
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

bool same_value(const Json& a, const Json& b) {
    // Checked first because the library's own == compares numbers across types and would call 1
    // and 1.0 equal.
    if (a.type() != b.type()) return false;
    switch (a.type()) {
        case Json::value_t::array:
            return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), same_value);
        case Json::value_t::object: {
            if (a.size() != b.size()) return false;
            // Members are compared by position, so the same members in another order count as
            // different: they would be written as another text. The equal sizes checked above keep
            // y within b.
            for (auto x = a.begin(), y = b.begin(); x != a.end(); ++x, ++y) {
                if (x.key() != y.key() || !same_value(x.value(), y.value())) return false;
            }
            return true;
        }
        case Json::value_t::number_float:  // -0.0 equals 0.0 but is written otherwise
            return a == b && std::signbit(a.get<double>()) == std::signbit(b.get<double>());
        default: return a == b;
    }
}

namespace {

bool same_collided(const CollidedEvent& a, const CollidedEvent& b) {
    return same_value(a.name, b.name) && same_value(a.type, b.type) &&
           same_value(a.is_free_contribution, b.is_free_contribution);
}

// Compares each field of the record, so a change in any of them is seen. Collided events must
// match in order as well as in content.
bool same_record(const EventRecord& a, const EventRecord& b) {
    return a.date == b.date && same_value(a.primary_name, b.primary_name) &&
           same_value(a.primary_type, b.primary_type) && same_value(a.is_red_letter_day, b.is_red_letter_day) &&
           a.primary_source == b.primary_source && same_value(a.history, b.history) &&
           a.collided_events.size() == b.collided_events.size() &&
           std::equal(a.collided_events.begin(), a.collided_events.end(), b.collided_events.begin(), same_collided);
}

}  // namespace

// Both lists are walked in step, so equal records in another order count as different.
bool same_records(const YearEvents& a, const YearEvents& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), same_record);
}

// Year 2026, country "DE" and language "de" give "(2026, 'DE', 'de')".
std::string format_key(const MergedCacheKey& key) {
    return "(" + std::to_string(key.year) + ", '" + key.country_code + "', '" + key.language + "')";
}

}  // namespace holidays
