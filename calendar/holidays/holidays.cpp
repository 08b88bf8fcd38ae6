// Module set-up and state of the holiday data.
#include "holidays.h"

#include "build_settings.h"

namespace holidays {

std::string HOLIDAY_API_URL = build_settings::HOLIDAY_API;
std::string CUSTOM_DATA_URL_TEMPLATE =
    std::string(build_settings::MAKER_SERVER) + "/languages/data/{current_country_code}.json";
long REQUEST_TIMEOUT_SECONDS = 10;
std::size_t MAX_RESPONSE_BYTES = 4u * 1024u * 1024u;
std::string ENCRYPTION_KEY_SETTING = build_settings::CACHE_KEY;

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

void setup() {}

}  // namespace holidays
