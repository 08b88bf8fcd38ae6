// Placeholder bodies while the holiday data is being built.
#include "holidays.h"

namespace holidays {
bool counts_as_true(const Json&) { return false; }
std::string text_of(const Json&) { return {}; }
std::string format_key(const MergedCacheKey&) { return {}; }
std::filesystem::path ENCRYPTED_CACHE_FILEPATH() { return {}; }
void save_global_cache_to_disk() {}
void load_global_cache_from_disk() {}
// Answers an empty list rather than a null pointer, so a caller can dereference it without a
// check.
YearEventList get_holidays_for_year(int, const std::string&, bool) {
    return std::make_shared<const YearEvents>();
}
// Null is the value that stands for having no document.
CustomDocument fetch_custom_holiday_data(const std::string&) { return nullptr; }
// Answers as for a date that holds no event, whatever list is given.
std::optional<DateLookupRecord> check_date_is_holiday(const CalendarDate&, const YearEventList&) {
    return std::nullopt;
}
std::vector<std::string> get_distinct_event_types_for_year(int, const std::string&) { return {}; }
}  // namespace holidays
