// The language and country choices and the countries' time zones.
#include "config.h"

namespace config {
namespace {

// Each name is translated at the moment it is asked for, so one table serves every language.
ChoiceTable translated_table(std::initializer_list<std::pair<const char*, const char*>> rows) {
    ChoiceTable table;
    for (const auto& [code, source] : rows) {
        std::string text = source;
        table.emplace_back(code, [text] { return get_translation_func()(text); });
    }
    return table;
}

}  // namespace

const ChoiceTable& SUPPORTED_LANGUAGES() {
    static const auto* table = new ChoiceTable(translated_table({{"en", "English"}, {"id", "Indonesian"}}));
    return *table;
}

const ChoiceTable& SUPPORTED_COUNTRIES() {
    static const auto* table = new ChoiceTable(translated_table({
        {"ID", "Indonesia"},
        {"US", "United States"},
        {"GB", "United Kingdom"},
        {"KR", "South Korea"},
        {"JP", "Japan"},
        {"SG", "Singapore"},
    }));
    return *table;
}

const std::map<std::string, std::string>& country_timezones() {
    static const auto* zones = new std::map<std::string, std::string>{
        {"ID", "Asia/Jakarta"},  {"US", "America/New_York"}, {"GB", "Europe/London"},
        {"KR", "Asia/Seoul"},    {"JP", "Asia/Tokyo"},       {"SG", "Asia/Singapore"},
    };
    return *zones;
}

}  // namespace config
