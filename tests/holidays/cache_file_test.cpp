// The encrypted cache file: its exact form, the round trip of both caches, and every way a file
// can be unusable.
#include <gtest/gtest.h>

#include <regex>

#include "fixture.h"
#include "holidays/cache_file.h"
#include "holidays/json_read.h"
#include "jsonw.h"
#include "platform/base64.h"
#include "platform/fs.h"
#include "platform/utf8.h"

using holidays::Json;
using holidays::MergedCacheKey;

namespace {

// Builds an immutable, shared list with a single record that carries one collided event. The name
// is passed as Json, not as text, so that tests can put a number, null or badly encoded text where
// a name usually stands.
holidays::YearEventList one_record_list(const std::string& date, Json name) {
    return std::make_shared<const holidays::YearEvents>(holidays::YearEvents{
        {date, std::move(name), "Public", true, "nager", "", {{"Pawai", "Custom", false}}}});
}

// Puts the list straight into the cache, without any fetching. It doesn't write the file, so a
// test that wants the entry to survive restart() must call save_global_cache_to_disk() itself.
void store_merged(const MergedCacheKey& key, holidays::YearEventList list) {
    std::lock_guard<std::recursive_mutex> lock(holidays::cache_lock());
    holidays::merged_holiday_cache().store(key, std::move(list));
}

// The text has to be valid JSON, but it needn't be an object: the round trip test stores a list
// and a bare null this way.
void store_raw(const std::string& lang, const std::string& json) {
    std::lock_guard<std::recursive_mutex> lock(holidays::cache_lock());
    holidays::raw_custom_data_cache().store(lang, std::make_shared<const Json>(Json::parse(json)));
}

holidays::Bytes module_key() { return holidays::decode_key_setting(""); }

// Undoes the two layers by hand, outer JSON with base64 and then the cipher, so that the tests can
// look at the plaintext without going through the loader. Both base64 fields are dereferenced
// unchecked, so pass only files whose outer layer is well formed. A failed decryption returns a
// marker text, which then shows up as a plain mismatch in the comparison.
std::string decrypt_file(const std::string& file, const holidays::Bytes& key) {
    const Json outer = Json::parse(file);
    auto nonce = platform::base64::decode(outer.at("nonce").get<std::string>());
    auto ciphertext = platform::base64::decode(outer.at("ciphertext").get<std::string>());
    auto plain = holidays::decrypt_data(*nonce, *ciphertext, key);
    return plain.value_or("<no plaintext>");
}

// Everything the cache holds, as the save would write it.
std::string caches_text() {
    // One lock covers the reading of both caches, so the text is a snapshot of a single moment.
    std::lock_guard<std::recursive_mutex> lock(holidays::cache_lock());
    return holidays::plaintext_of_caches(holidays::merged_holiday_cache(), holidays::raw_custom_data_cache());
}

class CacheFile : public HolidayTest {};

TEST_F(CacheFile, PlaintextAndOuterLayerHaveTheirExactForm) {
    store_merged({2025, "ID", "en"}, one_record_list("2025-08-17", "Hari Merdeka \xc3\xa9 \xf0\x9f\x8e\x89"));
    store_raw("en", R"({"recurring_events": {"08-17": {"name": "Ulang \"tahun\"\n"}}})");
    holidays::save_global_cache_to_disk();

    const std::string file = testkit::read_all(cache_file());
    // Sixteen base64 characters without padding are exactly 12 bytes (16 / 4 * 3). The ciphertext
    // varies in length, so it may end in padding. The pattern also fixes the order of the two
    // members and the spaces after colon and comma.
    EXPECT_TRUE(std::regex_match(file, std::regex(R"(\{"nonce": "[A-Za-z0-9+/]{16}", "ciphertext": "[A-Za-z0-9+/]+=*"\})")))
        << file;
    const std::string expected =
        R"({"merged_cache": {"2025,ID,en": [{"date": "2025-08-17", "primary_name": "Hari Merdeka \u00e9 \ud83c\udf89", )"
        R"("primary_type": "Public", "is_red_letter_day": true, "primary_source": "nager", "history": "", )"
        R"("collided_events": [{"name": "Pawai", "type": "Custom", "is_free_contribution": false}]}]}, )"
        R"("custom_raw_cache": {"en": {"recurring_events": {"08-17": {"name": "Ulang \"tahun\"\n"}}}}})";
    EXPECT_EQ(decrypt_file(file, module_key()), expected);

    const Json outer = Json::parse(file);
    EXPECT_EQ(platform::base64::decode(outer["nonce"].get<std::string>())->size(), 12u);
    // The ciphertext is as long as the plaintext plus 16 bytes of authentication tag; nothing is
    // padded to a block size.
    EXPECT_EQ(platform::base64::decode(outer["ciphertext"].get<std::string>())->size(), expected.size() + 16);
}

TEST_F(CacheFile, EmptyCachesWriteTwoEmptyObjects) {
    holidays::save_global_cache_to_disk();
    EXPECT_EQ(decrypt_file(testkit::read_all(cache_file()), module_key()),
              R"({"merged_cache": {}, "custom_raw_cache": {}})");
}

TEST_F(CacheFile, RoundTripKeepsBothCachesValuesAndOrder) {
    // 2026 goes in before 2025 on purpose: a cache that came back sorted by key would fail the
    // front() check below, while one that keeps the order of insertion passes.
    store_merged({2026, "US", "en"}, one_record_list("2026-07-04", 4));
    store_merged({2025, "ID", "id"}, std::make_shared<const holidays::YearEvents>());
    // The year may be negative and the other two parts empty; such a key still has to survive
    // being turned into text and back.
    store_merged({-3, "", ""}, one_record_list("x", nullptr));
    // Odd values must come back as they were: a list as the type, "yes" as the red letter flag, a
    // number and null in the collided event. The load may not coerce them to the usual types or
    // drop the record.
    store_merged({2024, "JP", "en"}, std::make_shared<const holidays::YearEvents>(holidays::YearEvents{
                                         {"2024-8-1", "Odd", Json::parse("[1]"), "yes", "custom", "Hist \xe2\x82\xac",
                                          {{5, nullptr, "maybe"}}}}));
    store_raw("id", "[]");
    store_raw("en", R"({"a": "\u20ac"})");
    store_raw("xx", "null");
    // Taken before restart(), which discards what is in memory; afterwards there would be nothing
    // to compare with.
    const std::string before = caches_text();
    holidays::save_global_cache_to_disk();

    restart();
    EXPECT_EQ(caches_text(), before);
    EXPECT_EQ(merged_keys().front(), (MergedCacheKey{2026, "US", "en"}));
    EXPECT_EQ(raw_keys(), (std::vector<std::string>{"id", "en", "xx"}));
    EXPECT_TRUE(lines().empty());
}

TEST_F(CacheFile, NoFileMeansEmptyCachesSilentlyAndNoFileCreated) {
    // This entry is never saved. That it is gone after restart() shows that neither storing nor
    // restarting writes the file.
    store_merged({2025, "ID", "en"}, one_record_list("2025-01-01", "x"));
    restart();
    EXPECT_TRUE(merged_keys().empty());
    EXPECT_TRUE(lines().empty());
    EXPECT_FALSE(std::filesystem::exists(cache_file()));
}

TEST_F(CacheFile, EverySaveDrawsANewNonceAndBothFilesLoad) {
    store_raw("en", "{}");
    holidays::save_global_cache_to_disk();
    const std::string first = testkit::read_all(cache_file());
    holidays::save_global_cache_to_disk();
    const std::string second = testkit::read_all(cache_file());
    EXPECT_NE(Json::parse(first)["nonce"], Json::parse(second)["nonce"]);
    // The caches didn't change between the two saves, so the ciphertexts differ just because the
    // nonce enters the encryption.
    EXPECT_NE(Json::parse(first)["ciphertext"], Json::parse(second)["ciphertext"]);
    // The second save replaced the first file, so each is put back from memory before it is
    // loaded.
    for (const auto& file : {first, second}) {
        testkit::write_all(cache_file(), file);
        restart();
        EXPECT_EQ(raw_keys(), std::vector<std::string>{"en"});
    }
    // The save went through a file beside it; nothing of that is left.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path() ), {}), 2);  // config.ini, data.dat
}

std::string data_file(const std::string& name) {
    return testkit::read_all(std::filesystem::path(VK_SOURCE_DIR) / "tests" / "data" /
                             platform::fs::path_from_utf8(name));
}

// A data.dat carried from one system to the other keeps the user's caches (tests/data).
TEST_F(CacheFile, FilesMadeOnEitherSystemLoad) {
    // Set before restart(), so that the load already works with the key these files were made
    // with.
    holidays::settings().encryption_key = data_file("cache-file-key.txt");
    for (const char* name : {"cache-file-made-on-linux.dat", "cache-file-made-on-windows.dat"}) {
        testkit::write_all(cache_file(), data_file(name));
        restart();
        EXPECT_EQ(merged_keys(), (std::vector<MergedCacheKey>{{2025, "ID", "en"}})) << name;
        EXPECT_EQ(raw_keys(), std::vector<std::string>{"en"}) << name;
        // Both files are held against the same plaintext, so a difference between the systems in
        // escaping, spacing or order would show here.
        EXPECT_EQ(caches_text(), data_file("cache-file-plaintext.json")) << name;
        EXPECT_TRUE(lines().empty()) << name;
    }
}

// Makes a file that is correctly encrypted around any plaintext. Tests use it to get past the
// cipher and reach the checks on what lies inside.
std::string sealed(const std::string& plaintext, const holidays::Bytes& key) {
    return holidays::seal_cache_file(plaintext, key);
}

// One way to spoil a file. make() receives the text of a good file; cases that build their own
// content from nothing ignore it.
struct BadFile {
    std::string name;
    std::function<std::string(const std::string& good)> make;
    bool decrypt_failure;  // the "Failed to decrypt" line rather than the general one
};

TEST_F(CacheFile, AnUnusableFileLeavesBothCachesEmptyAndTheFileAsItWas) {
    const holidays::Bytes other_key(32, '\x07');
    // The flag follows the stage that fails. It is false while the outer JSON or base64 can't be
    // read, true once those are fine but decryption yields nothing usable, and false again when
    // the decrypted text has the wrong shape. An empty plaintext counts with the decryption
    // failures although its tag is right.
    const std::vector<BadFile> cases = {
        {"empty", [](const std::string&) { return ""; }, false},
        {"cut short", [](const std::string& g) { return g.substr(0, g.size() / 2); }, false},
        {"under another key", [&](const std::string&) { return sealed("{}", other_key); }, true},
        {"one ciphertext byte changed",
         [](const std::string& g) {
             Json outer = Json::parse(g);
             auto ct = *platform::base64::decode(outer["ciphertext"].get<std::string>());
             // Flips a single bit and leaves length, base64 and JSON correct, so the tag check is
             // the one thing that can notice the change.
             ct[3] = static_cast<char>(ct[3] ^ 0x01);
             outer["ciphertext"] = platform::base64::encode(ct);
             return jsonw::dumps(outer);
         },
         true},
        {"ciphertext shorter than the tag",
         [](const std::string&) { return R"({"nonce": "AAAAAAAAAAAAAAAA", "ciphertext": "AAAA"})"; }, true},
        {"empty plaintext", [](const std::string&) { return sealed("", module_key()); }, true},
        {"no JSON object", [](const std::string&) { return "[1, 2]"; }, false},
        {"nonce missing", [](const std::string&) { return R"({"ciphertext": "AAAA"})"; }, false},
        {"nonce not text", [](const std::string&) { return R"({"nonce": 12, "ciphertext": "AAAA"})"; }, false},
        {"bad base64", [](const std::string&) { return R"({"nonce": "!!!!", "ciphertext": "AAAA"})"; }, false},
        {"not UTF-8", [](const std::string&) { return "{\"nonce\": \"\xff\"}"; }, false},
        {"plaintext not JSON", [](const std::string&) { return sealed("merged", module_key()); }, false},
        {"plaintext not an object", [](const std::string&) { return sealed("[]", module_key()); }, false},
        {"merged_cache not an object",
         [](const std::string&) { return sealed(R"({"merged_cache": [], "custom_raw_cache": {"en": 1}})", module_key()); },
         false},
        {"custom_raw_cache not an object",
         [](const std::string&) { return sealed(R"({"merged_cache": {"2025,ID,en": []}, "custom_raw_cache": 3})", module_key()); },
         false},
        {"plaintext nested too deeply",
         [](const std::string&) { return sealed(R"({"custom_raw_cache": {"en": )" + std::string(300, '[') +
                                                    std::string(300, ']') + "}}", module_key()); },
         false},
    };
    // Both caches get an entry, so the good file has content that a partly successful load could
    // let through.
    store_merged({2025, "ID", "en"}, one_record_list("2025-01-01", "x"));
    store_raw("en", "{}");
    holidays::save_global_cache_to_disk();
    const std::string good = testkit::read_all(cache_file());
    const std::string path = platform::fs::path_to_utf8(holidays::ENCRYPTED_CACHE_FILEPATH());

    for (const auto& c : cases) {
        const std::string bad = c.make(good);
        testkit::write_all(cache_file(), bad);
        // Cleared right before the load, so that the count below covers the lines of this restart
        // alone.
        clear_log();
        restart();
        EXPECT_TRUE(merged_keys().empty()) << c.name;
        // Loading is all or nothing: in the two cases where one member has the wrong type and the
        // other holds an entry, that entry may not be kept either.
        EXPECT_TRUE(raw_keys().empty()) << c.name;
        // A failed load must not write over the file; it could still be readable, for instance
        // once the right key is set again.
        EXPECT_EQ(testkit::read_all(cache_file()), bad) << c.name;
        const auto logged = lines();
        // ASSERT, not EXPECT, because the lines below index logged[0].
        ASSERT_EQ(logged.size(), 1u) << c.name;
        const std::string expected = c.decrypt_failure
            ? "ERROR - holidays - Failed to decrypt cache from " + path + ". Starting with empty caches."
            : "ERROR - holidays - Error loading or decrypting cache from " + path + ": ";
        // rfind(expected, 0) looks at position 0 only, so this is a "starts with" test. The
        // general line carries the reason for the error after the colon, which differs by case and
        // isn't compared.
        EXPECT_EQ(logged[0].rfind(expected, 0), 0u) << c.name << ": " << logged[0];
        if (!c.decrypt_failure) {
            EXPECT_NE(logged[0].find(". Starting with empty caches."), std::string::npos) << logged[0];
        }
    }
}

// The parser's excerpt of a broken file is outside text: one short line of UTF-8 in the log, not
// kilobytes of base64 or raw bytes.
TEST_F(CacheFile, AnUnusableFileIsLoggedInOneShortLineOfText) {
    // The long text makes the ciphertext several thousand characters, so that half the file still
    // ends inside one huge unfinished JSON string.
    store_raw("en", "{\"history\": \"" + std::string(6000, 'x') + "\"}");
    holidays::save_global_cache_to_disk();
    const std::string good = testkit::read_all(cache_file());
    struct Case {
        const char* name;
        std::string bad;
        bool cut;  // the excerpt is longer than a log line takes
    };
    const std::vector<Case> cases{
        {"cut in the ciphertext", good.substr(0, good.size() / 2), true},
        {"raw bytes", "{\"nonce\": \"\xff\xfe\x01\x1b\"}", false},
        {"control characters", "{\"nonce\": \"\x01\x1b[2J\"}", false},
    };
    // The path is part of the line and its length depends on the machine, so the limit is set
    // relative to it.
    const std::size_t path_size = platform::fs::path_to_utf8(holidays::ENCRYPTED_CACHE_FILEPATH()).size();
    for (const auto& [name, bad, cut] : cases) {
        testkit::write_all(cache_file(), bad);
        clear_log();
        restart();
        const auto logged = lines();
        ASSERT_EQ(logged.size(), 1u) << name;
        EXPECT_LT(logged[0].size(), path_size + 1000) << name << ": " << logged[0].size() << " bytes";
        // Checked in both directions: the long excerpt must carry the mark of the cut, and the
        // short ones must not.
        EXPECT_EQ(logged[0].find("...[cut, ") != std::string::npos, cut) << name << ": " << logged[0];
        // Lossy decoding changes whatever isn't valid UTF-8, so a line that comes out unchanged
        // was valid already.
        EXPECT_EQ(platform::utf8::decode_lossy(logged[0]), logged[0]) << name;
        // The loop variable is unsigned because a plain char may be signed, and bytes from 0x80 up
        // would then be negative and fail. Values below 0x20 include the newline and the escape
        // character 0x1b.
        for (unsigned char c : logged[0]) EXPECT_GE(c, 0x20) << name;
    }
}

TEST_F(CacheFile, MembersWithoutAKeyTextAreDroppedTheRestKeepOrder) {
    const std::string plaintext =
        R"({"merged_cache": {"2030,ID,en": [], "2025,ID": [], "2025,ID,en,x": [], "abc,ID,en": [], ",ID,en": [], )"
        R"("2025,,": [], "2031,GB,id": [{"date": "2031-01-01", "primary_source": "nager"}], )"
        R"("2032,GB,id": [{"date": 5, "primary_source": "nager"}], "2033,GB,id": {"not": "a list"}, "2030,ID,en": [{"date": "d", "primary_source": "custom"}]}})";
    testkit::write_all(cache_file(), sealed(plaintext, module_key()));
    restart();
    // A key needs exactly three parts with a number first, so "2025,ID", "2025,ID,en,x",
    // "abc,ID,en" and ",ID,en" go, while "2025,," stays with two empty parts. The value counts
    // too: 2032 goes because its date is a number, 2033 because it isn't a list.
    EXPECT_EQ(merged_keys(), (std::vector<MergedCacheKey>{{2030, "ID", "en"}, {2025, "", ""}, {2031, "GB", "id"}}));
    EXPECT_TRUE(raw_keys().empty());
    // Dropping single members is silent, unlike a file that can't be used as a whole.
    EXPECT_TRUE(lines().empty());
    // A later member with the same key replaced the value in place.
    std::lock_guard<std::recursive_mutex> lock(holidays::cache_lock());
    EXPECT_EQ((*holidays::merged_holiday_cache().find({2030, "ID", "en"}))->at(0).date, "d");
    // Fields the file left out take their empty values.
    const auto& rec = (*holidays::merged_holiday_cache().find({2031, "GB", "id"}))->at(0);
    EXPECT_TRUE(rec.primary_name.is_null());
    EXPECT_EQ(rec.history, "");
    EXPECT_TRUE(rec.collided_events.empty());
}

TEST_F(CacheFile, LoadsPastTheLimitsAndEvictsTheOldestAfterARestart) {
    for (int year = 2001; year <= 2023; ++year) store_merged({year, "ID", "en"}, one_record_list("d", "x"));
    for (const char* lang : {"a", "b", "c", "d", "e", "f"}) store_raw(lang, "{}");
    holidays::save_global_cache_to_disk();
    restart();
    // All 23 years and 6 languages come back, so neither storing nor loading trims the caches.
    EXPECT_EQ(merged_keys().size(), 23u);
    EXPECT_EQ(raw_keys().size(), 6u);
    EXPECT_EQ(merged_keys().front(), (MergedCacheKey{2001, "ID", "en"}));

    // A new year with a source up removes exactly one entry: the oldest in the file.
    sources.answer(nager_path(2040, "ID"), "[]");
    holidays::get_holidays_for_year(2040, "ID");
    const auto keys = merged_keys();
    // One in, one out: the size stays at 23 and isn't brought down to the limit in one go. 2001
    // leaves at the front and 2040 joins at the back.
    EXPECT_EQ(keys.size(), 23u);
    EXPECT_EQ(keys.front(), (MergedCacheKey{2002, "ID", "en"}));
    EXPECT_EQ(keys.back(), (MergedCacheKey{2040, "ID", "en"}));
}

TEST_F(CacheFile, WhatTheServersGaveAtTheDeepestAcceptedNestingLoadsAgain) {
    // Both bodies as deep as a body may be; in the file the custom event's name lies deeper
    // still, inside the collided event of the public holiday's record.
    const auto nested = [](std::size_t levels) { return std::string(levels, '[') + std::string(levels, ']'); };
    const std::size_t deepest = holidays::MAX_JSON_DEPTH;
    // The list and the object around the name take two levels, so the body is exactly as deep as
    // allowed. The custom body below has three objects around its name, hence deepest - 3.
    sources.answer(nager_path(2025, "ID"), R"([{"date": "2025-08-17", "localName": )" + nested(deepest - 2) + "}]");
    sources.answer(custom_path("ID"),
                   R"({"recurring_events": {"08-17": {"name": )" + nested(deepest - 3) + "}}}");
    // No save is called in this test, so the fetch itself must have written the file, or the
    // comparison after the restart would fail. In that file six levels surround the collided
    // event's name, which makes deepest + 3 in total; the load has to accept more depth than a
    // server's body may have.
    const auto list = holidays::get_holidays_for_year(2025, "ID");
    ASSERT_EQ(list->size(), 1u);
    ASSERT_EQ(list->at(0).collided_events.size(), 1u);
    const std::string before = caches_text();

    clear_log();
    restart();
    EXPECT_TRUE(lines().empty()) << ::testing::PrintToString(lines());
    EXPECT_EQ(caches_text(), before);
}

// A missing member is no error and leaves its cache empty, whereas a member of the wrong type
// makes the whole file unusable.
TEST_F(CacheFile, PlaintextWithOnlyOneCacheLoadsThatOne) {
    testkit::write_all(cache_file(), sealed(R"({"custom_raw_cache": {"en": {"x": 1}}})", module_key()));
    restart();
    EXPECT_TRUE(merged_keys().empty());
    EXPECT_EQ(raw_keys(), std::vector<std::string>{"en"});
    testkit::write_all(cache_file(), sealed(R"({"merged_cache": {"2025,ID,en": []}})", module_key()));
    restart();
    EXPECT_EQ(merged_keys(), (std::vector<MergedCacheKey>{{2025, "ID", "en"}}));
    // The "en" entry of the first load must be gone: a load replaces what was in memory and
    // doesn't add to it.
    EXPECT_TRUE(raw_keys().empty());
    std::lock_guard<std::recursive_mutex> lock(holidays::cache_lock());
    // A year with an empty list is an entry of its own, not the same as a year that isn't cached.
    EXPECT_TRUE((*holidays::merged_holiday_cache().find({2025, "ID", "en"}))->empty());
}

TEST_F(CacheFile, AFolderThatCannotBeWrittenLogsEachSaveAndKeepsTheCaches) {
    // The folder is never created, so the save has nowhere to write. The restart finds no file
    // there and stays silent, which leaves the save's line as the only one in the log.
    platform::fs::set_program_dir(dir / "missing");
    restart();
    store_raw("en", "{}");
    holidays::save_global_cache_to_disk();
    const auto logged = lines();
    ASSERT_EQ(logged.size(), 1u);
    const std::string expected = "ERROR - holidays - Error saving encrypted cache to " +
                                 platform::fs::path_to_utf8(dir / "missing" / "data.dat") + ": ";
    EXPECT_EQ(logged[0].rfind(expected, 0), 0u) << logged[0];
    // A failed save costs only the copy on disk; what is in memory stays usable.
    EXPECT_EQ(raw_keys(), std::vector<std::string>{"en"});
}

TEST_F(CacheFile, AValueThatCannotBeWrittenIsAnUnexpectedSaveError) {
    // Saves empty caches first, so there is a file that the failing save could damage.
    holidays::save_global_cache_to_disk();
    const std::string before = testkit::read_all(cache_file());
    // The byte 0xff never occurs in UTF-8, so this name can't be written as JSON text.
    store_merged({2025, "ID", "en"}, one_record_list("2025-01-01", "broken \xff text"));
    holidays::save_global_cache_to_disk();
    ASSERT_EQ(lines().size(), 1u);
    EXPECT_EQ(lines()[0].rfind("ERROR - holidays - Unexpected error saving encrypted cache: ", 0), 0u) << lines()[0];
    // The failed save must leave the earlier file byte for byte as it was, not emptied or half
    // written.
    EXPECT_EQ(testkit::read_all(cache_file()), before);
}

// Two digits make a byte, so 62 and 66 digits give 31 and 33 bytes. The other settings have an odd
// count or digits that aren't hex. All of them end in the same message, whatever the reason.
TEST_F(CacheFile, KeySettingMustBe32BytesOfHex) {
    for (const std::string& setting :
         {std::string(62, 'a'), std::string(66, 'a'), std::string(63, 'a'), std::string(64, 'g'), std::string("zz")}) {
        holidays::settings().encryption_key = setting;
        try {
            holidays::setup();
            ADD_FAILURE() << "accepted " << setting;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "ENCRYPTION_KEY must be 32 bytes long for AES-256.");
        }
    }
    // Another key reads the file of the built-in key as altered; the key itself is never logged.
    store_raw("en", "{}");
    holidays::settings().encryption_key = "";
    holidays::setup();
    // Stored again because setup() starts the caches afresh; the entry must be in memory when the
    // save runs.
    store_raw("en", "{}");
    holidays::save_global_cache_to_disk();
    // 64 hex digits, so this is a well-formed key and setup() accepts it; it just isn't the one
    // the file was written with.
    const std::string other(64, 'A');
    holidays::settings().encryption_key = other;
    clear_log();
    holidays::setup();
    EXPECT_TRUE(raw_keys().empty());
    ASSERT_EQ(lines().size(), 1u);
    EXPECT_NE(lines()[0].find("Failed to decrypt cache from"), std::string::npos);
    for (const auto& line : lines()) EXPECT_EQ(line.find(other), std::string::npos);
    holidays::settings().encryption_key = "";
}

// Each refusal returns an empty optional and doesn't throw, so callers have one way of failing to
// handle.
TEST(Cipher, RefusesWhatDoesNotVerify) {
    const holidays::Bytes key(32, 'k');
    const auto [nonce, ciphertext] = holidays::encrypt_data("secret", key);
    EXPECT_EQ(nonce.size(), 12u);
    EXPECT_EQ(ciphertext.size(), 6u + 16u);
    EXPECT_EQ(holidays::decrypt_data(nonce, ciphertext, key), std::optional<holidays::Bytes>("secret"));
    EXPECT_FALSE(holidays::decrypt_data(nonce, ciphertext, holidays::Bytes(32, 'j')));
    // 15 bytes can't even hold the 16-byte tag, so the length has to be checked before the tag is
    // split off.
    EXPECT_FALSE(holidays::decrypt_data(nonce, ciphertext.substr(0, 15), key));
    EXPECT_FALSE(holidays::decrypt_data("", ciphertext, key));
    // A key of the wrong length is refused as well, though 31 of its bytes match.
    EXPECT_FALSE(holidays::decrypt_data(nonce, ciphertext, holidays::Bytes(31, 'k')));
    holidays::Bytes other_nonce = nonce;
    other_nonce[0] = static_cast<char>(other_nonce[0] ^ 1);
    EXPECT_FALSE(holidays::decrypt_data(other_nonce, ciphertext, key));
}

TEST(Base64, RoundTripsAndRefusesForeignText) {
    // Lengths 0 to 4 cover every remainder by three, and so every amount of padding. The last one
    // needs its length given, as it begins with a zero byte that would otherwise end the text.
    for (const std::string& bytes : {std::string(), std::string("a"), std::string("ab"), std::string("abc"),
                                     std::string("\x00\xff\x10\x80", 4)}) {
        EXPECT_EQ(platform::base64::decode(platform::base64::encode(bytes)), std::optional<std::string>(bytes));
    }
    EXPECT_EQ(platform::base64::encode("ab"), "YWI=");
    // In turn: padding left out, data after a padding sign, three padding signs, a second text
    // after the end, a space inside, and a line break at the end. The decoder is strict and
    // doesn't skip white space.
    for (const char* bad : {"YWI", "YW=I", "Y===", "YWI=YWI=", "YW I", "YWI\n"}) {
        EXPECT_FALSE(platform::base64::decode(bad)) << bad;
    }
}

}  // namespace
