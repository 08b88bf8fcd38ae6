#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

#include <fmt/format.h>

#include "holidays.h"
#include "holidays/sources.h"
#include "log.h"
#include "platform/fs.h"

namespace {

std::string same(const std::string& s) { return s; }

// A year of public holidays as the service sends them, with a name outside ASCII.
std::string public_body(int year, int count) {
    std::string out = "[";
    for (int i = 0; i < count; ++i) {
        out += fmt::format(R"({}{{"date": "{}-{:02d}-{:02d}", "localName": "Hari Libur {} \u00e9", "name": "Holiday {}", )"
                           R"("countryCode": "ID", "fixed": false, "global": true, "counties": null, "launchYear": null, )"
                           R"("types": ["Public"]}})",
                           i ? ", " : "", year, i % 12 + 1, i % 28 + 1, i, i);
    }
    return out + "]";
}

std::string custom_body(int count) {
    std::string out = R"({"recurring_events": {)";
    for (int i = 0; i < count; ++i) {
        out += fmt::format(R"({}"{:02d}-{:02d}": {{"name": "Acara {}", "is_free": {}, "type": "Budaya", "history": "{}"}})",
                           i ? ", " : "", i % 12 + 1, (i * 7) % 28 + 1, i, i % 3 == 0 ? "true" : "false",
                           std::string(200, 'h'));
    }
    return out + R"(}, "specific_date_events": {}})";
}

void BM_AssembleFromBodies(benchmark::State& state) {
    const std::string pub = public_body(2025, 20), custom = custom_body(20);
    for (auto _ : state) {
        auto events = holidays::parse_public_holidays(holidays::parse_json_body(pub), same);
        auto doc = holidays::parse_json_body(custom);
        auto list = holidays::merge_source_events(events, holidays::custom_source_events(doc, 2025, same));
        benchmark::DoNotOptimize(list);
    }
}
BENCHMARK(BM_AssembleFromBodies)->Unit(benchmark::kMicrosecond);

// 20 year lists of 40 records and 5 documents, in a program folder of their own.
class FullCache {
public:
    FullCache() : dir_(std::filesystem::temp_directory_path() / ("vk-bench-" + std::to_string(std::random_device{}()))) {
        std::filesystem::create_directories(dir_);
        platform::fs::set_program_dir(dir_);
        holidays::setup();
        std::lock_guard<std::recursive_mutex> lock(holidays::cache_lock());
        for (int y = 0; y < 20; ++y) {
            auto events = holidays::parse_public_holidays(holidays::parse_json_body(public_body(2000 + y, 40)), same);
            holidays::merged_holiday_cache().store({2000 + y, "ID", "en"},
                                                   std::make_shared<const holidays::YearEvents>(
                                                       holidays::merge_source_events(events, {})));
        }
        for (const char* lang : {"en", "id", "a", "b", "c"}) {
            holidays::raw_custom_data_cache().store(
                lang, std::make_shared<const holidays::Json>(holidays::parse_json_body(custom_body(40))));
        }
    }
    ~FullCache() {
        platform::fs::set_program_dir({});
        std::filesystem::remove_all(dir_);
    }

private:
    std::filesystem::path dir_;
};

void BM_SaveFullCache(benchmark::State& state) {
    FullCache cache;
    for (auto _ : state) holidays::save_global_cache_to_disk();
    state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(holidays::ENCRYPTED_CACHE_FILEPATH()));
}
BENCHMARK(BM_SaveFullCache)->Unit(benchmark::kMillisecond);

void BM_LoadFullCache(benchmark::State& state) {
    FullCache cache;
    holidays::save_global_cache_to_disk();
    for (auto _ : state) holidays::load_global_cache_from_disk();
    std::lock_guard<std::recursive_mutex> lock(holidays::cache_lock());
    if (holidays::merged_holiday_cache().size() != 20) state.SkipWithError("the file did not load");
}
BENCHMARK(BM_LoadFullCache)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    vlog::set_sink([](const std::string&) {});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
