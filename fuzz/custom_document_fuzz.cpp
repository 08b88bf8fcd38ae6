// Any custom event document: its events for a year merged onto a fixed public holiday.
#include <cstddef>
#include <cstdint>

#include "fuzz_common.h"
#include "holidays/sources.h"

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
    }
    return 0;
}
