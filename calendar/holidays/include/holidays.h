#pragma once
// Holiday data: the year event lists (public holidays merged with the maker's custom events),
// their caches and the encrypted cache file, and the look-up of one date.
//
// Every entry point answers something (a fresh, cached or empty list; a record or nothing) and
// never throws toward its caller; failures are logged on "holidays" and, where the user must
// know, spoken.
#include <cstddef>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "holidays/ordered_cache.h"

namespace holidays {

// Field values come from two servers and are kept as they were sent, whatever their JSON type
// (a number as a name, text as a day-off flag); see counts_as_true and text_of.
using Json = nlohmann::ordered_json;

// Whether a value counts as true: not null, false, 0, 0.0, "", [] or {}. Every decision on a
// day-off flag goes through this.
bool counts_as_true(const Json& value);
// A value as text to show: a string unchanged, null as "", anything else as its JSON text.
std::string text_of(const Json& value);

// A further event of a date another event already owned: a later public holiday of that date
// (its own day off, so is_free_contribution true), then the date's custom events.
struct CollidedEvent {
    Json name;                  // text in the ordinary case; null for none
    Json type;                  // text in the ordinary case
    Json is_free_contribution;  // this event's own day-off flag (test with counts_as_true)
};

// One date's entry of a year event list.
struct EventRecord {
    std::string date;            // "YYYY-MM-DD" as the source wrote it (never normalised)
    Json primary_name;           // text in the ordinary case; null for none
    Json primary_type;           // text, may be empty
    Json is_red_letter_day;      // the owner's day-off flag (test with counts_as_true)
    std::string primary_source;  // "nager" or "custom"
    Json history;                // text, "" when there is none
    std::vector<CollidedEvent> collided_events;  // in merge order: public holidays first
};

// The records of one year, country and language, sorted by `date` as text, one per date. Made
// once and never changed; shared by the cache and every holder.
using YearEvents = std::vector<EventRecord>;
using YearEventList = std::shared_ptr<const YearEvents>;

// A calendar date (month 1..12, day 1..31).
struct CalendarDate {
    int year;
    int month;
    int day;
};

// The answer for one date of a year event list.
struct DateLookupRecord {
    bool is_red_day = false;      // the record's is_red_letter_day, as it counts
    Json name;                    // the record's primary_name
    Json type;                    // the record's primary_type
    std::string resolution_type;  // "nager_only", "nager_with_custom_collision",
                                  // "custom_red_day", "custom_informational" or ""
    Json history;                 // the record's history
    // Set only for "nager_with_custom_collision", from the first collided event.
    std::optional<Json> colliding_name;
    std::optional<Json> colliding_type;
    std::optional<bool> colliding_is_informational;
};

// Key of a year event list in the merged cache.
struct MergedCacheKey {
    int year = 0;
    std::string country_code;
    std::string language;
    bool operator<(const MergedCacheKey& o) const {
        return std::tie(year, country_code, language) < std::tie(o.year, o.country_code, o.language);
    }
    bool operator==(const MergedCacheKey& o) const {
        return year == o.year && country_code == o.country_code && language == o.language;
    }
};
// The key as log lines write it: (2025, 'ID', 'en').
std::string format_key(const MergedCacheKey& key);

using CustomDocument = std::shared_ptr<const Json>;
using MergedHolidayCache = OrderedCache<MergedCacheKey, YearEventList>;
using RawCustomDataCache = OrderedCache<std::string, CustomDocument>;

inline constexpr std::size_t MAX_MERGED_CACHE_ENTRIES_IN_MEMORY = 20;
inline constexpr std::size_t MAX_CUSTOM_CACHE_ENTRIES_IN_MEMORY = 5;
inline constexpr const char* ENCRYPTED_CACHE_FILENAME = "data.dat";

// ---- Module state (never destroyed: detached workers may use it while the process ends) ----

// Guards both caches and the cache file. Recursive: a save may run while a store still holds it.
// Never held across a network request.
std::recursive_mutex& cache_lock();
// Hold cache_lock() for every access.
MergedHolidayCache& merged_holiday_cache();
RawCustomDataCache& raw_custom_data_cache();
// "data.dat" in the program folder, fixed by setup().
std::filesystem::path ENCRYPTED_CACHE_FILEPATH();

// ---- Settings: defaults are the build settings; tests point them at fakes before use ----

struct Settings {
    // Public-holiday web service, scheme and host ("https://..."); the path is appended.
    std::string holiday_api_url;
    // Custom event document; "{current_country_code}" is filled at each request.
    std::string CUSTOM_DATA_URL_TEMPLATE;
    // Bound for the connection and for each wait for data of one request. The whole request has
    // the bound of the HTTPS client's year data.
    long request_timeout_seconds = 10;
    // A larger answer is a failed request.
    std::size_t max_response_bytes = 4u * 1024u * 1024u;
    // The cache key as 64 hexadecimal characters; empty means the built-in value. Never logged.
    std::string encryption_key;
};
Settings& settings();

// ---- Operations ----

// Decodes the key, empties the caches and loads the cache file. Throws std::runtime_error
// ("ENCRYPTION_KEY must be 32 bytes long for AES-256.") when the key setting is unusable;
// nothing else escapes.
void setup();

// Rewrites the cache file with both caches. Never throws.
void save_global_cache_to_disk();
// Replaces both caches with the cache file's contents (empty when it is missing or unreadable).
// Never throws.
void load_global_cache_from_disk();

// The year's events for a country in the current language: both sources fetched on every call,
// cached lists only as fallbacks. Blocks for up to two requests. Never null, never throws.
YearEventList get_holidays_for_year(int year, const std::string& country_code,
                                    bool force_refresh = false);

// What one year load gave: the list get_holidays_for_year answers, and whether it is empty
// because a request failed (no connection, a time-out, a status from 400 to 599) rather than
// because the sources have nothing for the year. A caller that waits for loads need not wait
// again soon on a year that failed so.
struct YearLoad {
    YearEventList events;
    bool failed = false;
};
YearLoad load_holidays_for_year(int year, const std::string& country_code, bool force_refresh = false);

// The custom event document of the currently selected country, stored under `langcode`; the
// cached copy when the request fails; null when there is neither. Never throws.
CustomDocument fetch_custom_holiday_data(const std::string& langcode);

// The record of the first entry whose date is `date_obj` as "YYYY-MM-DD"; nothing for an empty
// or null list. Reads only its arguments: any thread may call it.
std::optional<DateLookupRecord> check_date_is_holiday(const CalendarDate& date_obj,
                                                      const YearEventList& year_events_list);

// ---- Failure texts ----
//
// A year load says why it has no data only when that is news: each failure text is spoken once
// for what it is about (the year, country and language; the custom document of a country in a
// language, which every year fetches), and again only after a load of it no longer ended in it
// (it succeeded) or a forced refresh of it (key R, a language or country change). The loads
// themselves are unchanged.

// While one lives on a thread, the year loads made on that thread say each failure text at most
// once, whatever year it is about: one operation of the window (a filtered step through several
// empty years) tells why there is no data once. Nested ones belong to the outermost.
class FailureTextScope {
public:
    FailureTextScope();
    ~FailureTextScope();
    FailureTextScope(const FailureTextScope&) = delete;
    FailureTextScope& operator=(const FailureTextScope&) = delete;

private:
    bool outermost_;
};

// The distinct non-empty event types of a year, sorted; runs a full year assembly.
std::vector<std::string> get_distinct_event_types_for_year(int year,
                                                           const std::string& country_code);

}  // namespace holidays
