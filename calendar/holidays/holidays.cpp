// Module state and set-up of the holiday data.
#include "holidays.h"

#include "build_settings.h"
#include "holidays/cache_file.h"
#include "holidays/support.h"
#include "platform/fs.h"

namespace holidays {
namespace {

// Fixed by setup() before any other thread uses the module.
Bytes& key_storage() {
    // Empty until setup() assigns it. ENCRYPTION_KEY() returns a reference to this same object, so
    // a repeated setup() changes what earlier holders of that reference read.
    static auto* key = new Bytes;
    return *key;
}
std::filesystem::path& cache_path_storage() {
    static auto* path = new std::filesystem::path;
    return *path;
}

}  // namespace

Settings& settings() {
    // The lambda runs once, on the first call; later changes through the returned reference stay
    // for the life of the process.
    static auto* s = [] {
        auto* made = new Settings;
        made->holiday_api_url = build_settings::HOLIDAY_API;
        made->CUSTOM_DATA_URL_TEMPLATE =
            std::string(build_settings::MAKER_SERVER) + "/languages/data/{current_country_code}.json";
        made->encryption_key = build_settings::CACHE_KEY;
        return made;
    }();
    return *s;
}

std::recursive_mutex& cache_lock() {
    static auto* lock = new std::recursive_mutex;
    return *lock;
}
MergedHolidayCache& merged_holiday_cache() {
    static auto* cache = new MergedHolidayCache;
    return *cache;
}
RawCustomDataCache& raw_custom_data_cache() {
    static auto* cache = new RawCustomDataCache;
    return *cache;
}

std::filesystem::path ENCRYPTED_CACHE_FILEPATH() {
    const auto& path = cache_path_storage();
    // Before setup() has stored a path this works it out anew on each call.
    return path.empty() ? platform::fs::program_dir() / ENCRYPTED_CACHE_FILENAME : path;
}

const Bytes& ENCRYPTION_KEY() { return key_storage(); }

void setup() {
    logger();
    cache_path_storage() = std::filesystem::absolute(platform::fs::program_dir() / ENCRYPTED_CACHE_FILENAME);
    // Decoding may throw, so it comes before the clearing: an unusable key leaves both caches and
    // the failure texts as they were. A later change to the setting has no effect until setup()
    // runs again.
    key_storage() = decode_key_setting(settings().encryption_key);
    {
        // One hold covers both clears, so no other holder of the lock finds only one cache
        // emptied.
        std::lock_guard<std::recursive_mutex> lock(cache_lock());
        merged_holiday_cache().clear();
        raw_custom_data_cache().clear();
    }
    forget_failure_texts();
    load_global_cache_from_disk();
}

}  // namespace holidays
