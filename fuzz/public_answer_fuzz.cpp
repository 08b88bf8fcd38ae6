// Any body of the public-holiday web service: parsed, read and merged, or refused with one of
// the two expected errors.
#include <cstddef>
#include <cstdint>

#include "fuzz_common.h"
#include "holidays/sources.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    silence_logs();
    const std::string body(reinterpret_cast<const char*>(data), size);
    try {
        const auto events = holidays::parse_public_holidays(holidays::parse_json_body(body), untranslated);
        const auto list = holidays::merge_source_events(events, {});
        std::size_t collided = list.empty() ? 0 : list[0].collided_events.size();
        for (std::size_t i = 1; i < list.size(); ++i) {
            if (!(list[i - 1].date < list[i].date)) __builtin_trap();  // sorted, one record per date
            collided += list[i].collided_events.size();
        }
        if (list.size() + collided != events.size()) __builtin_trap();  // every holiday kept once
    } catch (const holidays::JsonParseError&) {
    } catch (const holidays::MalformedAnswer&) {
    }
    return 0;
}
