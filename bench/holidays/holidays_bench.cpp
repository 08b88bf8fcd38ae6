#include <benchmark/benchmark.h>

#include <openssl/evp.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

#include <fmt/format.h>

#include "holidays.h"
#include "holidays/cache_file.h"
#include "holidays/sources.h"
#include "log.h"
#include "platform/cipher.h"
#include "platform/fs.h"
#include "ratios.h"

namespace {

// Hands the text back unchanged where the parsers take a callable for texts, so its only cost is a
// copy.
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
        // i = 0, 3, 6 and so on are free days. The 200 bytes of history make long text the larger
        // part of each record.
        out += fmt::format(R"({}"{:02d}-{:02d}": {{"name": "Acara {}", "is_free": {}, "type": "Budaya", "history": "{}"}})",
                           i ? ", " : "", i % 12 + 1, (i * 7) % 28 + 1, i, i % 3 == 0 ? "true" : "false",
                           std::string(200, 'h'));
    }
    return out + R"(}, "specific_date_events": {}})";
}

void BM_AssembleFromBodies(benchmark::State& state) {
    // Both bodies are built before the loop, so only parsing and merging are timed.
    const std::string pub = public_body(2025, 20), custom = custom_body(20);
    for (auto _ : state) {
        auto events = holidays::parse_public_holidays(holidays::parse_json_body(pub), same);
        auto doc = holidays::parse_json_body(custom);
        // The recurring keys hold month and day only, so the year is passed in, the same 2025 as
        // in the public body.
        auto list = holidays::merge_source_events(events, holidays::custom_source_events(doc, 2025, same));
        benchmark::DoNotOptimize(list);
    }
}
BENCHMARK(BM_AssembleFromBodies)->Unit(benchmark::kMicrosecond);

// 20 year lists of 40 records and 5 documents, in a program folder of their own.
class FullCache {
public:
    FullCache()
        : dir_(std::filesystem::temp_directory_path() /
               platform::fs::path_from_utf8("vk-bench-" + std::to_string(std::random_device{}()))) {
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
    // What a save of these caches encrypts.
    std::string plaintext() const {
        std::lock_guard<std::recursive_mutex> lock(holidays::cache_lock());
        return holidays::plaintext_of_caches(holidays::merged_holiday_cache(), holidays::raw_custom_data_cache());
    }
    std::filesystem::path path(const char* name) const { return dir_ / platform::fs::path_from_utf8(name); }

private:
    std::filesystem::path dir_;
};

const std::string& cache_key() {
    // Decoded on the first call and kept until the program ends, so later passes of a timed loop
    // don't pay for it again.
    static const std::string key = holidays::decode_key_setting("");
    return key;
}

std::string base64_encoded(const std::string& bytes) {
    // Three bytes become four characters, rounded up, plus one for the NUL that EVP_EncodeBlock
    // writes. A 12-byte nonce needs 16 + 1; the resize to the returned 16 drops the NUL.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    out.resize(static_cast<std::size_t>(EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                                        reinterpret_cast<const unsigned char*>(bytes.data()),
                                                        static_cast<int>(bytes.size()))));
    return out;
}

std::string base64_decoded(const std::string& text) {
    std::string out(text.size() / 4 * 3, '\0');
    const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    // EVP_DecodeBlock counts padding as decoded zero bytes, so one byte is taken off for each '='.
    // 13 bytes are encoded as 20 characters ending in "==", decode to 15, and 15 - 2 gives 13
    // again. For empty text npos wraps round and pad is 0.
    const std::size_t pad = text.size() - text.find_last_not_of('=') - 1;
    out.resize(static_cast<std::size_t>(n) - pad);
    return out;
}

// The floor of a save: the same plaintext as a tree dumped by the JSON library, encrypted,
// base64-encoded and written through a file beside the target, with nothing of ours between.
void BM_SaveFloor(benchmark::State& state) {
    FullCache cache;
    // Parsed outside the loop: the floor pays for dumping the tree, not for building it.
    const holidays::Json tree = holidays::Json::parse(cache.plaintext());
    for (auto _ : state) {
        const std::string text = tree.dump(-1, ' ', true);
        // A fresh nonce for each save, because GCM must not use one twice with the same key.
        const std::string nonce = platform::cipher::random_bytes(12);
        const std::string sealed = platform::cipher::aes256_gcm_seal(cache_key(), nonce, text);
        // Base64 has no quotes or backslashes, so both texts can go between JSON quotes without
        // escaping.
        platform::fs::write_file_atomic(cache.path("floor.dat"), "{\"nonce\": \"" + base64_encoded(nonce) +
                                                                     "\", \"ciphertext\": \"" + base64_encoded(sealed) +
                                                                     "\"}");
    }
}

void BM_SaveFullCache(benchmark::State& state) {
    FullCache cache;
    for (auto _ : state) holidays::save_global_cache_to_disk();
    // The counters are worked out after the loop, so neither the plaintext built here nor the file
    // lookup is timed.
    state.counters["plaintext_bytes"] = static_cast<double>(cache.plaintext().size());
    state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(holidays::ENCRYPTED_CACHE_FILEPATH()));
}

// The floor of a load: read, parse, decrypt, parse, each by its library.
void BM_LoadFloor(benchmark::State& state) {
    FullCache cache;
    // Saved once before the loop; the passes then read this same file.
    holidays::save_global_cache_to_disk();
    for (auto _ : state) {
        const auto file = platform::fs::read_file(holidays::ENCRYPTED_CACHE_FILEPATH(), 1u << 26);
        const holidays::Json outer = holidays::Json::parse(*file);
        const auto plaintext = platform::cipher::aes256_gcm_open(
            cache_key(), base64_decoded(outer["nonce"].get<std::string>()),
            base64_decoded(outer["ciphertext"].get<std::string>()));
        benchmark::DoNotOptimize(holidays::Json::parse(*plaintext));
    }
}

// A lower floor that parses only what it needs: the two texts cut out of the file, not parsed.
void BM_LoadFloorWithoutOuterParse(benchmark::State& state) {
    FullCache cache;
    holidays::save_global_cache_to_disk();
    for (auto _ : state) {
        const auto file = platform::fs::read_file(holidays::ENCRYPTED_CACHE_FILEPATH(), 1u << 26);
        // The + 3 steps over the colon, space and quote to the value's first character. In
        // {"nonce": "AAAA", "ciphertext": "BBBB"} n0 is 11 and n1 is 15, then c0 is 33 and c1 is
        // 37. This depends on the nonce coming first and on one space after each colon.
        const std::size_t n0 = file->find(": \"") + 3, n1 = file->find('"', n0);
        const std::size_t c0 = file->find(": \"", n1) + 3, c1 = file->find('"', c0);
        const auto plaintext = platform::cipher::aes256_gcm_open(
            cache_key(), base64_decoded(file->substr(n0, n1 - n0)), base64_decoded(file->substr(c0, c1 - c0)));
        benchmark::DoNotOptimize(holidays::Json::parse(*plaintext));
    }
}

void BM_LoadFullCache(benchmark::State& state) {
    FullCache cache;
    holidays::save_global_cache_to_disk();
    for (auto _ : state) holidays::load_global_cache_from_disk();
    // Reading the shared cache needs the lock just as filling it did; it is taken after the loop,
    // outside the timing.
    std::lock_guard<std::recursive_mutex> lock(holidays::cache_lock());
    if (holidays::merged_holiday_cache().size() != 20) state.SkipWithError("the file did not load");
}

// What the flush costs a save: the file of a full save written as every save writes it (the data
// flushed before the rename, the folder after it), and the same bytes written and renamed with
// no flush at all.
void BM_WriteFlushed(benchmark::State& state) {
    FullCache cache;
    holidays::save_global_cache_to_disk();
    const auto bytes = platform::fs::read_file(holidays::ENCRYPTED_CACHE_FILEPATH(), 1u << 26);
    for (auto _ : state) platform::fs::write_file_atomic(cache.path("flushed.dat"), *bytes);
}

void BM_WriteUnflushed(benchmark::State& state) {
    FullCache cache;
    holidays::save_global_cache_to_disk();
    const auto bytes = platform::fs::read_file(holidays::ENCRYPTED_CACHE_FILEPATH(), 1u << 26);
    for (auto _ : state) {
        {
            std::ofstream out(cache.path("unflushed.tmp"), std::ios::binary | std::ios::trunc);
            out.write(bytes->data(), static_cast<std::streamsize>(bytes->size()));
        }
        std::filesystem::rename(cache.path("unflushed.tmp"), cache.path("unflushed.dat"));
    }
}

// Each measured beside its floor in repetitions run in random order (see main), so that a busy
// machine weighs on both alike; the ratios compare medians.
constexpr int REPETITIONS = 7;
BENCHMARK(BM_SaveFloor)->Unit(benchmark::kMillisecond)->Repetitions(REPETITIONS);
BENCHMARK(BM_SaveFullCache)->Unit(benchmark::kMillisecond)->Repetitions(REPETITIONS);
BENCHMARK(BM_LoadFloor)->Unit(benchmark::kMillisecond)->Repetitions(REPETITIONS);
BENCHMARK(BM_LoadFloorWithoutOuterParse)->Unit(benchmark::kMillisecond)->Repetitions(REPETITIONS);
BENCHMARK(BM_LoadFullCache)->Unit(benchmark::kMillisecond)->Repetitions(REPETITIONS);
BENCHMARK(BM_WriteFlushed)->Unit(benchmark::kMillisecond)->Repetitions(REPETITIONS);
BENCHMARK(BM_WriteUnflushed)->Unit(benchmark::kMillisecond)->Repetitions(REPETITIONS);

}  // namespace

int main(int argc, char** argv) {
    vlog::set_sink([](const std::string&) {});
    return bench::run_with_ratios(argc, argv,
                                  {{"BM_SaveFullCache", "BM_SaveFloor"},
                                   {"BM_LoadFullCache", "BM_LoadFloor"},
                                   {"BM_LoadFullCache", "BM_LoadFloorWithoutOuterParse"},
                                   {"BM_WriteFlushed", "BM_WriteUnflushed"}},
                                  benchmark::kMillisecond);
}
