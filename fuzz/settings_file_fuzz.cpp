// Any settings file: read as the settings dialect, or refused as a whole. What is read keeps its
// key names in lower case, and the two values the calendar writes back read back unchanged.
#include <cstddef>
#include <cstdint>
#include <string>

#include "config/ini.h"
#include "config/text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto sections = config::ini::parse(text);
    if (!sections) return 0;
    for (const auto& [name, keys] : *sections) {
        for (const auto& [key, value] : keys) {
            if (key.empty() || config::text::lower(key) != key) __builtin_trap();
        }
    }
    auto settings = sections->find("Settings");
    if (settings == sections->end()) return 0;
    const auto& keys = settings->second;
    const std::string language = keys.count("language") ? keys.at("language") : "en";
    const std::string country = keys.count("country") ? keys.at("country") : "ID";
    // The written form of the settings file.
    auto again = config::ini::parse("[Settings]\r\nlanguage = " + language + "\r\ncountry = " + country + "\r\n\r\n");
    if (!again || again->size() != 1) __builtin_trap();
    const auto& written = again->at("Settings");
    if (written.size() != 2 || written.at("language") != language || written.at("country") != country)
        __builtin_trap();
    return 0;
}
