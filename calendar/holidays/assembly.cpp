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
    bool request_failed = false;
};

YearEventList new_list(YearEvents events = {}) {
    return std::make_shared<const YearEvents>(std::move(events));
}

PublicPart fetch_public_holidays(int year, const std::string& country_code, const Translate& _,
                                 LoadFailures& failures) {
    const std::string where = fmt::format("{}/{}", year, country_code);
    logger().debug("Attempting Nager API fetch for " + where);
    const std::string url = fmt::format("{}/api/v3/PublicHolidays/{}/{}", settings().holiday_api_url, year,
                                        path_segment(country_code));
    PublicPart part;
    try {
        part.events = parse_public_holidays(parse_json_body(fetch_body(url)), _);
    } catch (const platform::http::Error& e) {
        logger().error(fmt::format("Nager API request failed for {}: {}.", where, e.what()));
        return {false, {}, true};
    } catch (const std::runtime_error& e) {  // JsonParseError, MalformedAnswer
        logger().error(fmt::format("Error parsing Nager holiday data for {}: {}", where, vlog::outside(e.what())));
        failures.say("Error parsing holiday data from main API.");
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

// What one assembly answers and says, and whether it changed the merged cache.
struct Outcome {
    YearEventList list;
    const char* text = nullptr;
    bool cache_changed = false;
};

// Evicts for a new key and stores the list; with `renew` (a forced refresh) the key goes last,
// as one stored anew would. A list equal to the cached one changes nothing. Hold cache_lock().
bool evict_and_store(const MergedCacheKey& key, const YearEventList& list, bool renew) {
    auto& cache = merged_holiday_cache();
    logger().debug("Data obtained from Nager/Custom sources for " + format_key(key) + ". Updating merged cache.");
    if (cache.size() >= MAX_MERGED_CACHE_ENTRIES_IN_MEMORY && !cache.contains(key)) {
        const MergedCacheKey oldest = cache.oldest_key();
        cache.erase(oldest);
        logger().debug("Evicted " + format_key(oldest) + " from merged_holiday_cache.");
    }
    const bool replaces = renew && cache.contains(key);
    const bool changed = cache.store_if_changed(key, list, renew, [](const YearEventList& a, const YearEventList& b) {
        return same_records(*a, *b);
    });
    if (replaces && changed) {
        logger().debug("Removed " + format_key(key) + " from merged_holiday_cache due to force refresh.");
    }
    return changed;
}

// Stores the list and answers what the cache then holds: the cached list itself when the new one
// equals it, so holders keep sharing one list. Hold cache_lock().
Outcome stored(const MergedCacheKey& key, const YearEventList& list, bool renew, const char* text) {
    const bool changed = evict_and_store(key, list, renew);
    return {*merged_holiday_cache().find(key), text, changed};
}

// The cached list of the key when it holds anything: an empty list is no offline data. Hold
// cache_lock().
YearEventList cached_events(const MergedCacheKey& key) {
    auto cached = merged_holiday_cache().find(key);
    return cached && *cached && !(*cached)->empty() ? *cached : nullptr;
}

bool has_public_holidays(const YearEvents& list) {
    return std::any_of(list.begin(), list.end(), [](const EventRecord& r) { return r.primary_source == "nager"; });
}

// Without the public answer, the cached list stays when nothing new arrived (a forced refresh
// offline included) or when it holds public holidays that the new list lacks; an empty list
// that nothing backs is answered but never stored. Hold cache_lock().
Outcome without_public_part(const MergedCacheKey& key, const CustomFetch& custom, const YearEventList& list,
                            bool renew) {
    const YearEventList cached = cached_events(key);
    if (cached && (!custom.arrived || has_public_holidays(*cached))) {
        logger().debug("Using previously fully cached (merged) data for " + format_key(key) +
                       " as all fresh fetches failed.");
        return {cached, "Network unavailable or data fetching failed. Using previously cached offline data."};
    }
    if (!custom.document) {
        logger().warning("All data sources and caches failed for " + format_key(key) + ". Returning empty list.");
        return {list, "Event data could not be fetched and is not available in any cache for this year and country."};
    }
    if (list->empty()) return {list, "Main API failed, and no alternative data was found for this attempt."};
    return stored(key, list, renew, "Main API failed. Displaying available data from other sources or cache.");
}

YearLoad assemble(int year, const std::string& country_code, bool force_refresh) {
    if (country_code.empty()) {
        logger().error("get_holidays_for_year called with no country_code.");
        return {new_list()};
    }
    const std::string current_lang = config::current_language();
    const MergedCacheKey key{year, country_code, current_lang};
    if (force_refresh) {
        // Nothing is dropped before the fetch: cached data is replaced only by data that arrives.
        logger().info(fmt::format("Force refresh initiated for year {}, country {}, language {}.", year,
                                  country_code, current_lang));
    }
    LoadFailures failures(key, force_refresh);
    const Translate _ = config::get_translation_func();
    PublicPart nager = fetch_public_holidays(year, country_code, _, failures);
    // The document of the country selected now, which a country change can make another than
    // `country_code`; its failure texts are about that document, not about this year.
    const std::string document_country = config::current_country_code();
    const CustomFetch custom =
        fetch_custom_document(current_lang, document_country, force_refresh, failures.document_sayer(document_country));
    const auto custom_events = custom_part(custom.document, year, current_lang, config::get_translation_func());
    auto list = new_list(merge_source_events(nager.events, custom_events));
    logger().debug(fmt::format("Final merged list contains {} events for {}.", list->size(), format_key(key)));
    Outcome outcome;
    {
        // One save per load, and none when neither cache changed: the file already holds them.
        std::lock_guard<std::recursive_mutex> lock(cache_lock());
        outcome = nager.succeeded ? stored(key, list, force_refresh, nullptr)
                                  : without_public_part(key, custom, list, force_refresh);
        if (outcome.cache_changed || custom.cache_changed) save_global_cache_to_disk();
    }
    if (outcome.text) failures.say(outcome.text);
    failures.finish();
    return {outcome.list, outcome.list->empty() && (nager.request_failed || custom.request_failed)};
}

}  // namespace

YearLoad load_holidays_for_year(int year, const std::string& country_code, bool force_refresh) {
    try {
        return assemble(year, country_code, force_refresh);
    } catch (const std::exception& e) {
        // Nothing may reach the window: out of memory or a broken catalogue ends in an empty list.
        logger().error(fmt::format("Unexpected error assembling events for {}/{}", year, country_code), e.what());
        return {new_list()};
    }
}

YearEventList get_holidays_for_year(int year, const std::string& country_code, bool force_refresh) {
    return load_holidays_for_year(year, country_code, force_refresh).events;
}

}  // namespace holidays
