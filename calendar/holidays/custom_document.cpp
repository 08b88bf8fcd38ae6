// Fetching the custom event document of the selected country, with the raw cache as fallback.
#include <fmt/format.h>

#include "config.h"
#include "holidays/sources.h"
#include "holidays/support.h"
#include "platform/http.h"

namespace holidays {
namespace {

// Replaces only the first placeholder. A template without one comes back unchanged, so every
// country then fetches the same document.
std::string custom_data_url(const std::string& country_code) {
    std::string url = settings().CUSTOM_DATA_URL_TEMPLATE;
    const std::string placeholder = "{current_country_code}";
    auto at = url.find(placeholder);
    // The code may come from a hand-edited settings file: it must stay one path segment.
    if (at != std::string::npos) url.replace(at, placeholder.size(), path_segment(country_code));
    return url;
}

// Returns null when the cache holds nothing for langcode, so callers must expect that. The user is
// told only in that case, since a cached document still serves.
CustomDocument cached_after_network_error(const std::string& langcode, const SayFailure& say) {
    CustomDocument cached;
    {
        // Held only for the lookup: the copied shared pointer keeps the document alive even if
        // another thread evicts the entry before it is used.
        std::lock_guard<std::recursive_mutex> lock(cache_lock());
        cached = raw_custom_data_cache().find(langcode).value_or(nullptr);
    }
    if (cached) {
        logger().debug(fmt::format("Using cached custom data for {} due to network error.", langcode));
        return cached;
    }
    say("Custom event data for language {lang_val} is unavailable (network error) and not in cache.", langcode);
    logger().debug(fmt::format("Custom data for {} not in cache after network error.", langcode));
    return nullptr;
}

// Answers whether the raw cache changed: a document equal to the cached one changes nothing.
bool store_document(const std::string& langcode, const CustomDocument& document, bool renew) {
    std::lock_guard<std::recursive_mutex> lock(cache_lock());
    auto& cache = raw_custom_data_cache();
    // Room is made only for a language not yet stored, as replacing an entry adds none. The oldest
    // key is kept in its own string because the log line needs it after the erase.
    if (cache.size() >= MAX_CUSTOM_CACHE_ENTRIES_IN_MEMORY && !cache.contains(langcode)) {
        const std::string oldest = cache.oldest_key();
        cache.erase(oldest);
        logger().debug(fmt::format("Evicted {} from raw_custom_data_cache to make space for {}.", oldest, langcode));
    }
    // Read before the store, after which the language would be present either way.
    const bool replaces = renew && cache.contains(langcode);
    // Compares contents, not pointers: each fetch parses into a new object, so pointers would
    // differ even for an unchanged document.
    const bool changed = cache.store_if_changed(langcode, document, renew, [](const CustomDocument& a,
                                                                              const CustomDocument& b) {
        return same_value(*a, *b);
    });
    if (replaces && changed) {
        logger().debug(fmt::format("Removed {} from raw_custom_data_cache due to force refresh.", langcode));
    }
    return changed;
}

}  // namespace

// Leaves saving the cache file to the caller, which reads cache_changed. A network error falls
// back to the cached document, but a body that does not parse gives an empty result even when a
// cached one exists, and leaves the cache as it was.
CustomFetch fetch_custom_document(const std::string& langcode, const std::string& country, bool renew,
                                  const SayFailure& say) {
    if (langcode.empty()) return {};
    const std::string url = custom_data_url(country);
    logger().debug(fmt::format("Attempting to fetch custom data for {} (country {}) from network: {}",
                               langcode, country, url));
    std::string body;
    try {
        body = fetch_body(url);
    } catch (const platform::http::Error& e) {
        logger().error(fmt::format("Network error fetching custom data for {} from {}: {}. Attempting to use cache.",
                                   langcode, url, e.what()));
        return {cached_after_network_error(langcode, say), false, false, true};
    }
    CustomDocument document;
    try {
        document = std::make_shared<const Json>(parse_json_body(body));
    } catch (const JsonParseError& e) {
        logger().error(fmt::format("Error parsing custom event data from {} for {}: {}", url, langcode, vlog::outside(e.what())));
        say("Error parsing custom event data for language {lang_val}.", langcode);
        return {};
    }
    logger().debug(fmt::format("Successfully fetched and parsed custom data for {} (country {}). Updating cache.",
                               langcode, config::current_country_code()));
    const bool changed = store_document(langcode, document, renew);
    return {document, true, changed};
}

CustomDocument fetch_custom_holiday_data(const std::string& langcode) {
    CustomFetch fetched = fetch_custom_document(langcode, config::current_country_code(), false, speak_translated);
    if (fetched.cache_changed) save_global_cache_to_disk();
    // A member of a local is not moved implicitly on return, hence the explicit move.
    return std::move(fetched.document);
}

}  // namespace holidays
