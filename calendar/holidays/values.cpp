// How values of either source are judged and shown.
#include "holidays.h"

namespace holidays {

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

std::string text_of(const Json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_null()) return {};
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string format_key(const MergedCacheKey& key) {
    return "(" + std::to_string(key.year) + ", '" + key.country_code + "', '" + key.language + "')";
}

}  // namespace holidays
