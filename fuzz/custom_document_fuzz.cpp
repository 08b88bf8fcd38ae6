// Any custom event document: its events for a year merged onto a fixed public holiday, and what
// was accepted stored in the caches' file form and read back.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "fuzz_common.h"
#include "holidays/cache_file.h"
#include "holidays/sources.h"

namespace {

// Whatever a server sent and we accepted must load again after a restart.
void check_restores(const holidays::Json& document, const holidays::YearEvents& list) {
    holidays::MergedHolidayCache merged;
    holidays::RawCustomDataCache raw;
    merged.store({2025, "ID", "en"}, std::make_shared<const holidays::YearEvents>(list));
    raw.store("en", std::make_shared<const holidays::Json>(document));
    const std::string plaintext = holidays::plaintext_of_caches(merged, raw);
    holidays::MergedHolidayCache merged_back;
    holidays::RawCustomDataCache raw_back;
    try {
        holidays::restore_caches(plaintext, merged_back, raw_back);
    } catch (const std::exception&) {
        __builtin_trap();
    }
    if (holidays::plaintext_of_caches(merged_back, raw_back) != plaintext) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    silence_logs();
    const std::string body(reinterpret_cast<const char*>(data), size);
    holidays::Json document;
    try {
        document = holidays::parse_json_body(body);
    } catch (const holidays::JsonParseError&) {
        return 0;
    }
    for (int year : {2024, 2025}) {
        const auto custom = holidays::custom_source_events(document, year, untranslated);
        const auto list = holidays::merge_source_events({{"2025-08-17", "Holiday", true, "Public", ""}}, custom);
        std::size_t collided = 0;
        for (const auto& record : list) collided += record.collided_events.size();
        if (list.size() + collided != custom.size() + 1) __builtin_trap();  // every event kept once
        check_restores(document, list);
    }
    return 0;
}
