// A year's event list: both sources fetched, merged, stored; the caches only as fallbacks.
#include <fmt/format.h>

#include <algorithm>

#include "config.h"
#include "holidays/sources.h"
#include "holidays/support.h"
#include "platform/http.h"

namespace holidays {
namespace {

struct PublicPart {
    bool succeeded = false;
    std::vector<SourceEvent> events;
};

YearEventList new_list(YearEvents events = {}) {
    return std::make_shared<const YearEvents>(std::move(events));
}

void drop_cached(const MergedCacheKey& key) {
    std::lock_guard<std::recursive_mutex> lock(cache_lock());
    if (merged_holiday_cache().erase(key)) {
        logger().debug(fmt::format("Removed {} from merged_holiday_cache due to force refresh.", format_key(key)));
    }
    if (raw_custom_data_cache().erase(key.language)) {
        logger().debug(fmt::format("Removed {} from raw_custom_data_cache due to force refresh.", key.language));
    }
}

PublicPart fetch_public_holidays(int year, const std::string& country_code, const Translate& _) {
    const std::string where = fmt::format("{}/{}", year, country_code);
    logger().debug("Attempting Nager API fetch for " + where);
    const std::string url = fmt::format("{}/api/v3/PublicHolidays/{}/{}", HOLIDAY_API_URL, year,
                                        path_segment(country_code));
    PublicPart part;
    try {
        part.events = parse_public_holidays(parse_json_body(fetch_body(url)), _);
    } catch (const platform::http::Error& e) {
        logger().error(fmt::format("Nager API request failed for {}: {}.", where, e.what()));
        return {};
    } catch (const std::runtime_error& e) {  // JsonParseError, MalformedAnswer
        logger().error(fmt::format("Error parsing Nager holiday data for {}: {}", where, vlog::outside(e.what())));
        speak_translated("Error parsing holiday data from main API.");
        return {};
    }
    part.succeeded = true;
    logger().debug(fmt::format("Nager API fetch successful for {}. Found {} events.", where, part.events.size()));
    return part;
}

std::vector<SourceEvent> custom_part(const CustomDocument& raw, int year, const std::string& lang,
                                     const Translate& _) {
    if (!raw || !counts_as_true(*raw)) {
        logger().debug("No custom data (or fetch failed) for language " + lang + ".");
        return {};
    }
    logger().debug("Processing custom data for language " + lang + ".");
    auto events = custom_source_events(*raw, year, _);
    logger().debug(fmt::format("Processed {} custom events for {}.", events.size(), lang));
    return events;
}

void evict_store_save(const MergedCacheKey& key, const YearEventList& list) {
    std::lock_guard<std::recursive_mutex> lock(cache_lock());
    auto& cache = merged_holiday_cache();
    logger().debug("Data obtained from Nager/Custom sources for " + format_key(key) + ". Updating merged cache.");
    if (cache.size() >= MAX_MERGED_CACHE_ENTRIES_IN_MEMORY && !cache.contains(key)) {
        const MergedCacheKey oldest = cache.oldest_key();
        cache.erase(oldest);
        logger().debug("Evicted " + format_key(oldest) + " from merged_holiday_cache.");
    }
    cache.store(key, list);
    save_global_cache_to_disk();
}

// Without the public answer a new list lacks the public holidays; a cached list that holds them
// is kept rather than overwritten, or one offline start would lose them until the service is back.
bool cached_list_has_public_holidays(const MergedCacheKey& key) {
    std::lock_guard<std::recursive_mutex> lock(cache_lock());
    const auto cached = merged_holiday_cache().find(key);
    if (!cached || !*cached) return false;
    return std::any_of((*cached)->begin(), (*cached)->end(),
                       [](const EventRecord& r) { return r.primary_source == "nager"; });
}

// Nothing new worth storing: the cached list, or an empty one stored in its place.
YearEventList fall_back_to_cache(const MergedCacheKey& key) {
    std::lock_guard<std::recursive_mutex> lock(cache_lock());
    if (auto cached = merged_holiday_cache().find(key)) {
        logger().debug("Using previously fully cached (merged) data for " + format_key(key) +
                       " as all fresh fetches failed.");
        speak_translated("Network unavailable or data fetching failed. Using previously cached offline data.");
        return *cached;
    }
    logger().warning("All data sources and caches failed for " + format_key(key) + ". Returning empty list.");
    speak_translated("Event data could not be fetched and is not available in any cache for this year and country.");
    auto empty = new_list();
    // No eviction here: the cache may grow past its limit until the next store of a new key.
    merged_holiday_cache().store(key, empty);
    save_global_cache_to_disk();
    return empty;
}

YearEventList assemble(int year, const std::string& country_code, bool force_refresh) {
    if (country_code.empty()) {
        logger().error("get_holidays_for_year called with no country_code.");
        return new_list();
    }
    const std::string current_lang = config::current_language();
    const MergedCacheKey key{year, country_code, current_lang};
    if (force_refresh) {
        logger().info(fmt::format("Force refresh initiated for year {}, country {}, language {}.", year,
                                  country_code, current_lang));
        drop_cached(key);
    }
    const Translate _ = config::get_translation_func();
    PublicPart nager = fetch_public_holidays(year, country_code, _);
    const CustomDocument raw = fetch_custom_holiday_data(current_lang);
    const auto custom = custom_part(raw, year, current_lang, config::get_translation_func());
    auto list = new_list(merge_source_events(nager.events, custom));
    logger().debug(fmt::format("Final merged list contains {} events for {}.", list->size(), format_key(key)));
    if (!nager.succeeded && (!raw || cached_list_has_public_holidays(key))) return fall_back_to_cache(key);
    evict_store_save(key, list);
    if (!nager.succeeded) {
        speak_translated(list->empty() ? "Main API failed, and no alternative data was found for this attempt."
                                       : "Main API failed. Displaying available data from other sources or cache.");
    }
    return list;
}

}  // namespace

YearEventList get_holidays_for_year(int year, const std::string& country_code, bool force_refresh) {
    try {
        return assemble(year, country_code, force_refresh);
    } catch (const std::exception& e) {
        // Nothing may reach the window: out of memory or a broken catalogue ends in an empty list.
        logger().error(fmt::format("Unexpected error assembling events for {}/{}", year, country_code), e.what());
        return new_list();
    }
}

}  // namespace holidays
