// A year's event list against fake servers: the outcome of every combination of the two
// sources and the caches, with its log lines and spoken texts.
#include <gtest/gtest.h>

#include <condition_variable>
#include <thread>

#include "config.h"
#include "fixture.h"

using holidays::Json;
using holidays::MergedCacheKey;

namespace {

const char* const AUGUST_DOC = R"({"recurring_events": {"08-17": {"name": "Upacara", "type": "Ceremony", "history": "H"}}})";
const char* const MAIN_API_FAILED = "Main API failed. Displaying available data from other sources or cache.";
const char* const MAIN_API_NOTHING = "Main API failed, and no alternative data was found for this attempt.";
const char* const USING_OFFLINE = "Network unavailable or data fetching failed. Using previously cached offline data.";
const char* const NOTHING_ANYWHERE =
    "Event data could not be fetched and is not available in any cache for this year and country.";
const char* const CUSTOM_UNAVAILABLE = "Custom event data for language en is unavailable (network error) and not in cache.";

std::vector<std::string> dates_of(const holidays::YearEventList& list) {
    std::vector<std::string> out;
    for (const auto& r : *list) out.push_back(r.date);
    return out;
}

holidays::YearEventList cached(const MergedCacheKey& key) {
    std::lock_guard<std::recursive_mutex> lock(holidays::cache_lock());
    return holidays::merged_holiday_cache().find(key).value_or(nullptr);
}

void store_merged(const MergedCacheKey& key, holidays::YearEventList list) {
    std::lock_guard<std::recursive_mutex> lock(holidays::cache_lock());
    holidays::merged_holiday_cache().store(key, std::move(list));
}

class Assembly : public HolidayTest {
protected:
    void SetUp() override {
        HolidayTest::SetUp();
        sources.answer(nager_path(2025, "ID"),
                       holidays_answer({holiday("2025-12-25", "Natal"), holiday("2025-08-17", "Hari Merdeka")}));
        sources.answer(custom_path("ID"), AUGUST_DOC);
    }
    const MergedCacheKey key{2025, "ID", "en"};
};

struct OutcomeCase {
    std::string name;
    bool public_up;
    std::optional<std::string> custom_doc;  // nothing: the custom server is unreachable
    bool cached_before;
    std::vector<std::string> dates;
    std::vector<std::string> spoken;
    bool stored;  // the returned list is the one now in the cache, and the file holds it
    bool raw_cached = false;  // the language's custom document was fetched earlier
};

TEST_F(Assembly, OutcomeOfEachCombinationOfSourcesAndCache) {
    const auto cached_list = std::make_shared<const holidays::YearEvents>(
        holidays::YearEvents{{"2025-01-01", "Old", "Public", true, "nager", "", {}}});
    const std::vector<OutcomeCase> cases = {
        {"both up", true, AUGUST_DOC, false, {"2025-08-17", "2025-12-25"}, {}, true},
        {"both up, cached before", true, AUGUST_DOC, true, {"2025-08-17", "2025-12-25"}, {}, true},
        {"public up, custom down", true, std::nullopt, false, {"2025-08-17", "2025-12-25"}, {CUSTOM_UNAVAILABLE}, true},
        {"public down, custom events", false, AUGUST_DOC, false, {"2025-08-17"}, {MAIN_API_FAILED}, true},
        {"public down, no events this year", false, R"({"specific_date_events": {"2024-01-01": {}}})", false, {},
         {MAIN_API_NOTHING}, true},
        {"public down, empty document", false, "{}", false, {}, {MAIN_API_NOTHING}, true},
        {"both down, custom document cached", false, std::nullopt, false, {"2025-08-17"}, {MAIN_API_FAILED}, true, true},
        // A cached list with public holidays outlives an outage of the public service.
        {"public down, custom events, public holidays cached", false, AUGUST_DOC, true, {"2025-01-01"},
         {USING_OFFLINE}, true},
        {"public down, empty document, public holidays cached", false, "{}", true, {"2025-01-01"}, {USING_OFFLINE},
         true},
        {"both down, custom document and public holidays cached", false, std::nullopt, true, {"2025-01-01"},
         {USING_OFFLINE}, false, true},
        {"both down, cached", false, std::nullopt, true, {"2025-01-01"}, {CUSTOM_UNAVAILABLE, USING_OFFLINE}, false},
        {"both down, nothing cached", false, std::nullopt, false, {}, {CUSTOM_UNAVAILABLE, NOTHING_ANYWHERE}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(cache_file());
        restart();  // no cache file: both caches empty
        if (c.cached_before) store_merged(key, cached_list);
        if (c.raw_cached) {
            std::lock_guard<std::recursive_mutex> lock(holidays::cache_lock());
            holidays::raw_custom_data_cache().store("en", std::make_shared<const Json>(Json::parse(AUGUST_DOC)));
        }
        public_source_up(c.public_up);
        custom_source_up(c.custom_doc.has_value());
        if (c.custom_doc) sources.answer(custom_path("ID"), *c.custom_doc);
        clear_log();

        const auto list = holidays::get_holidays_for_year(2025, "ID");
        ASSERT_TRUE(list);
        EXPECT_EQ(dates_of(list), c.dates);
        EXPECT_EQ(spoken(), c.spoken);
        if (c.stored) {
            EXPECT_EQ(cached(key), list);
            restart();
            ASSERT_TRUE(cached(key));
            EXPECT_EQ(dates_of(cached(key)), c.dates);
        } else {
            EXPECT_EQ(list, cached_list);
            EXPECT_FALSE(std::filesystem::exists(cache_file()));
        }
    }
}

TEST_F(Assembly, TheListHoldsBothSourcesMerged) {
    const auto list = holidays::get_holidays_for_year(2025, "ID");
    ASSERT_EQ(list->size(), 2u);
    const auto& august = list->at(0);
    EXPECT_EQ(august.primary_name, "Hari Merdeka");
    EXPECT_EQ(august.primary_source, "nager");
    EXPECT_EQ(august.history, "H");
    ASSERT_EQ(august.collided_events.size(), 1u);
    EXPECT_EQ(august.collided_events[0].name, "Upacara");
    EXPECT_EQ(raw_keys(), std::vector<std::string>{"en"});
    EXPECT_TRUE(lines().empty());  // success logs only below INFO
}

TEST_F(Assembly, FailuresAreLoggedAndSpokenInTheirOrder) {
    sources.answer(nager_path(2025, "ID"), "<html><body>Maintenance</body></html>");
    custom_source_up(false);
    holidays::get_holidays_for_year(2025, "ID");
    const auto logged = lines();
    const std::string custom_url = std::string(UNREACHABLE) + "/languages/data/ID.json";
    ASSERT_EQ(logged.size(), 6u) << ::testing::PrintToString(logged);
    EXPECT_EQ(logged[0].rfind("ERROR - holidays - Error parsing Nager holiday data for 2025/ID: ", 0), 0u) << logged[0];
    EXPECT_EQ(logged[1], "WARNING - nvda - NVDA not available. Speak request ignored for: "
                         "Error parsing holiday data from main API.");
    EXPECT_EQ(logged[2].rfind("ERROR - holidays - Network error fetching custom data for en from " + custom_url + ": ", 0), 0u)
        << logged[2];
    EXPECT_NE(logged[2].find(". Attempting to use cache."), std::string::npos);
    EXPECT_EQ(logged[3], std::string("WARNING - nvda - NVDA not available. Speak request ignored for: ") + CUSTOM_UNAVAILABLE);
    EXPECT_EQ(logged[4], "WARNING - holidays - All data sources and caches failed for (2025, 'ID', 'en'). Returning empty list.");
    EXPECT_EQ(logged[5], std::string("WARNING - nvda - NVDA not available. Speak request ignored for: ") + NOTHING_ANYWHERE);
}

TEST_F(Assembly, RequestFailuresOfThePublicServiceSpeakNothingThemselves) {
    struct Case {
        std::string name;
        std::function<void()> arrange;
    };
    const std::vector<Case> cases = {
        {"unreachable", [&] { public_source_up(false); }},
        {"status 500", [&] { sources.answer(nager_path(2025, "ID"), "[]", 500); }},
        {"status 404", [&] { sources.forget(nager_path(2025, "ID")); }},
        {"body too large", [&] {
             holidays::MAX_RESPONSE_BYTES = 1000;
             sources.answer(nager_path(2025, "ID"), "[" + std::string(5000, ' ') + "]");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        c.arrange();
        holidays::get_holidays_for_year(2025, "ID");
        holidays::MAX_RESPONSE_BYTES = 4u * 1024u * 1024u;
        const auto logged = lines();
        ASSERT_FALSE(logged.empty());
        EXPECT_EQ(logged[0].rfind("ERROR - holidays - Nager API request failed for 2025/ID: ", 0), 0u) << logged[0];
        EXPECT_EQ(spoken(), std::vector<std::string>{MAIN_API_FAILED});
    }
}

TEST_F(Assembly, AMalformedAnswerDropsEveryPublicHoliday) {
    for (const std::string& body : std::vector<std::string>{R"([{"date": "2025-12-25", "localName": "Natal"}, {"localName": "no date"}])",
                                   std::string(1000, '[') + std::string(1000, ']'), std::string("{\"a\": 1}")}) {
        SCOPED_TRACE(body.substr(0, 40));
        sources.answer(nager_path(2025, "ID"), body);
        clear_log();
        const auto list = holidays::get_holidays_for_year(2025, "ID");
        EXPECT_EQ(dates_of(list), std::vector<std::string>{"2025-08-17"});
        EXPECT_EQ(list->at(0).primary_source, "custom");
        EXPECT_EQ(spoken(), (std::vector<std::string>{"Error parsing holiday data from main API.", MAIN_API_FAILED}));
    }
}

TEST_F(Assembly, AnEmptyAnswerIsASuccess) {
    sources.answer(nager_path(2025, "ID"), "[]");
    sources.answer(custom_path("ID"), "{}");
    EXPECT_TRUE(holidays::get_holidays_for_year(2025, "ID")->empty());
    EXPECT_TRUE(spoken().empty());
    EXPECT_TRUE(cached(key));
}

TEST_F(Assembly, NoCountryMeansNoRequestAndNoCacheChange) {
    EXPECT_TRUE(holidays::get_holidays_for_year(2025, "")->empty());
    EXPECT_EQ(lines(), std::vector<std::string>{"ERROR - holidays - get_holidays_for_year called with no country_code."});
    EXPECT_TRUE(sources.requests().empty());
    EXPECT_TRUE(merged_keys().empty());
    EXPECT_FALSE(std::filesystem::exists(cache_file()));
}

TEST_F(Assembly, ForcedRefreshDropsTheCachedCopiesBeforeFetching) {
    holidays::get_holidays_for_year(2025, "ID");
    holidays::get_holidays_for_year(2026, "ID");
    ASSERT_EQ(merged_keys().size(), 2u);
    public_source_up(false);
    custom_source_up(false);
    clear_log();

    const auto list = holidays::get_holidays_for_year(2025, "ID", true);
    EXPECT_TRUE(list->empty());
    EXPECT_EQ(lines().front(), "INFO - holidays - Force refresh initiated for year 2025, country ID, language en.");
    EXPECT_EQ(spoken(), (std::vector<std::string>{CUSTOM_UNAVAILABLE, NOTHING_ANYWHERE}));
    // The empty list went last, beside the untouched other year; the raw document is gone.
    EXPECT_EQ(merged_keys(), (std::vector<MergedCacheKey>{{2026, "ID", "en"}, key}));
    EXPECT_TRUE(raw_keys().empty());
    restart();
    EXPECT_TRUE(cached(key)->empty());

    // Later failures answer that empty list as cached offline data.
    clear_log();
    EXPECT_TRUE(holidays::get_holidays_for_year(2025, "ID")->empty());
    EXPECT_EQ(spoken(), (std::vector<std::string>{CUSTOM_UNAVAILABLE, USING_OFFLINE}));
}

TEST_F(Assembly, TheMergedCacheEvictsFirstInFirstOutAt20) {
    sources.answer(custom_path("ID"), "{}");
    for (int year = 2001; year <= 2020; ++year) {
        sources.answer(nager_path(year, "ID"), "[]");
        holidays::get_holidays_for_year(year, "ID");
    }
    ASSERT_EQ(merged_keys().size(), 20u);
    // The same key again: replaced in place, nothing evicted.
    holidays::get_holidays_for_year(2005, "ID");
    EXPECT_EQ(merged_keys().size(), 20u);
    EXPECT_EQ(merged_keys()[4].year, 2005);

    // An empty list stored when everything fails does not evict...
    public_source_up(false);
    custom_source_up(false);
    forget_raw("en");
    holidays::get_holidays_for_year(2021, "ID");
    EXPECT_EQ(merged_keys().size(), 21u);
    EXPECT_EQ(merged_keys().front().year, 2001);

    // ...and the next new key from a source removes one entry only.
    public_source_up(true);
    sources.answer(nager_path(2022, "ID"), "[]");
    holidays::get_holidays_for_year(2022, "ID");
    auto keys = merged_keys();
    EXPECT_EQ(keys.size(), 21u);
    EXPECT_EQ(keys.front().year, 2002);
    EXPECT_EQ(keys.back().year, 2022);
}

TEST_F(Assembly, ASlowServerTimesOutAsARequestFailure) {
    std::mutex m;
    std::condition_variable cv;
    bool release = false;
    httplib::Server slow;
    slow.Get(".*", [&](const httplib::Request&, httplib::Response& res) {
        std::unique_lock<std::mutex> lock(m);
        cv.wait_for(lock, std::chrono::seconds(5), [&] { return release; });
        res.set_content("[]", "application/json");
    });
    testkit::ServerThread running(slow);
    holidays::HOLIDAY_API_URL = running.url();
    holidays::REQUEST_TIMEOUT_SECONDS = 1;
    const auto start = std::chrono::steady_clock::now();
    const auto list = holidays::get_holidays_for_year(2025, "ID");
    const auto took = std::chrono::steady_clock::now() - start;
    {
        std::lock_guard<std::mutex> lock(m);
        release = true;
    }
    cv.notify_all();
    EXPECT_LT(took, std::chrono::seconds(4));
    EXPECT_EQ(dates_of(list), std::vector<std::string>{"2025-08-17"});
    EXPECT_EQ(lines().at(0).rfind("ERROR - holidays - Nager API request failed for 2025/ID: ", 0), 0u);
}

TEST_F(Assembly, TranslatedDefaultsAndTextsFollowTheLanguageAtTheirMoment) {
    install_shipped_catalogue("id");
    config::set_language("id");
    sources.answer(nager_path(2025, "ID"), R"([{"date": "2025-01-01", "localName": "Tahun Baru"}])");
    sources.answer(custom_path("ID"), R"({"recurring_events": {"03-03": {}}})");
    const auto list = holidays::get_holidays_for_year(2025, "ID");
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ(list->at(0).primary_type, "Hari Libur Nasional");
    EXPECT_EQ(list->at(1).primary_name, "Acara Khusus Tanpa Nama");
    EXPECT_EQ(list->at(1).primary_type, "Khusus");
    EXPECT_TRUE(cached({2025, "ID", "id"}));

    // Back in English the Indonesian list stays as it was, under its own key.
    config::set_language("en");
    custom_source_up(false);
    clear_log();
    holidays::get_holidays_for_year(2025, "ID");
    EXPECT_EQ(cached({2025, "ID", "id"})->at(0).primary_type, "Hari Libur Nasional");
    EXPECT_EQ(cached(key)->at(0).primary_type, "Public Holiday");
    EXPECT_EQ(spoken(), std::vector<std::string>{CUSTOM_UNAVAILABLE});

    config::set_language("id");
    public_source_up(false);
    clear_log();
    holidays::get_holidays_for_year(2030, "ID", true);
    EXPECT_EQ(spoken(), (std::vector<std::string>{
                            "Data acara khusus untuk bahasa id tidak tersedia (kesalahan jaringan) dan tidak ada di cache.",
                            "Data acara tidak dapat diambil dan tidak tersedia di cache mana pun untuk tahun dan negara ini."}));
    config::set_language("en");
}

TEST_F(Assembly, DistinctEventTypesOfAYear) {
    sources.answer(nager_path(2025, "ID"), holidays_answer({holiday("2025-01-01", "A", "Public"),
                                                            holiday("2025-02-01", "B", "Bank"),
                                                            holiday("2025-03-01", "C", "Public")}));
    sources.answer(custom_path("ID"), R"({"recurring_events": {"01-01": {"type": "ceremony"}, "04-04": {"type": ""}}})");
    EXPECT_EQ(holidays::get_distinct_event_types_for_year(2025, "ID"),
              (std::vector<std::string>{"Bank", "Public", "ceremony"}));
    public_source_up(false);
    custom_source_up(false);
    forget_raw("en");
    EXPECT_TRUE(holidays::get_distinct_event_types_for_year(2030, "ID").empty());
    EXPECT_EQ(spoken().back(), NOTHING_ANYWHERE);
}

TEST_F(Assembly, ConcurrentAssembliesLeaveConsistentCaches) {
    for (int year = 2001; year <= 2030; ++year) sources.answer(nager_path(year, "ID"), "[]");
    std::vector<std::thread> workers;
    for (int t = 0; t < 6; ++t) {
        workers.emplace_back([t] {
            for (int year = 2001 + t; year <= 2030; year += 6) holidays::get_holidays_for_year(year, "ID");
        });
    }
    for (auto& w : workers) w.join();
    EXPECT_EQ(merged_keys().size(), 20u);
    const auto in_memory = merged_keys();
    restart();
    EXPECT_EQ(merged_keys(), in_memory);
}

class CustomDocument : public HolidayTest {};

TEST_F(CustomDocument, FetchedForTheSelectedCountryAndStoredUnderTheLanguage) {
    config::set_country("US");
    sources.answer(custom_path("US"), R"({"recurring_events": {}})");
    const auto doc = holidays::fetch_custom_holiday_data("en");
    ASSERT_TRUE(doc);
    EXPECT_EQ(*doc, Json::parse(R"({"recurring_events": {}})"));
    EXPECT_EQ(sources.requests(), std::vector<std::string>{"/languages/data/US.json"});
    EXPECT_EQ(raw_keys(), std::vector<std::string>{"en"});
    restart();
    EXPECT_EQ(raw_keys(), std::vector<std::string>{"en"});
    config::set_country("ID");
}

TEST_F(CustomDocument, FailedRequestsFallBackToTheLanguagesCopy) {
    sources.answer(custom_path("ID"), R"({"v": 1})");
    holidays::fetch_custom_holiday_data("en");
    config::set_country("GB");  // no document there: 404
    clear_log();
    const auto doc = holidays::fetch_custom_holiday_data("en");
    ASSERT_TRUE(doc);
    EXPECT_EQ(*doc, Json::parse(R"({"v": 1})"));
    EXPECT_TRUE(spoken().empty());
    ASSERT_EQ(lines().size(), 1u);
    EXPECT_EQ(lines()[0].rfind("ERROR - holidays - Network error fetching custom data for en from " + sources.url() +
                                   "/languages/data/GB.json: 404 ",
                               0),
              0u)
        << lines()[0];

    clear_log();
    EXPECT_FALSE(holidays::fetch_custom_holiday_data("id"));
    EXPECT_EQ(spoken(),
              std::vector<std::string>{"Custom event data for language id is unavailable (network error) and not in cache."});
    config::set_country("ID");
}

TEST_F(CustomDocument, ABodyThatIsNotJsonNeverFallsBack) {
    sources.answer(custom_path("ID"), R"({"v": 1})");
    holidays::fetch_custom_holiday_data("en");
    for (const std::string& body : std::vector<std::string>{"", "<html>Not here</html>", "{\"a\": \xff}"}) {
        sources.answer(custom_path("ID"), body);
        clear_log();
        EXPECT_FALSE(holidays::fetch_custom_holiday_data("en"));
        EXPECT_EQ(spoken(), std::vector<std::string>{"Error parsing custom event data for language en."});
        EXPECT_EQ(lines().at(0).rfind("ERROR - holidays - Error parsing custom event data from " + sources.url() +
                                          "/languages/data/ID.json for en: ",
                                      0),
                  0u);
    }
    std::lock_guard<std::recursive_mutex> lock(holidays::cache_lock());
    EXPECT_EQ(**holidays::raw_custom_data_cache().find("en"), Json::parse(R"({"v": 1})"));
}

TEST_F(CustomDocument, AnyJsonIsStoredAndNoLanguageMeansNoRequest) {
    sources.answer(custom_path("ID"), "[]");
    const auto doc = holidays::fetch_custom_holiday_data("en");
    ASSERT_TRUE(doc);
    EXPECT_TRUE(doc->is_array());
    EXPECT_EQ(raw_keys(), std::vector<std::string>{"en"});
    EXPECT_FALSE(holidays::fetch_custom_holiday_data(""));
    EXPECT_EQ(sources.requests().size(), 1u);
    // The same document again is stored and saved again.
    const std::string before = testkit::read_all(cache_file());
    holidays::fetch_custom_holiday_data("en");
    EXPECT_NE(testkit::read_all(cache_file()), before);
}

TEST_F(CustomDocument, FiveLanguagesAtMostOldestInsertedGoesFirst) {
    sources.answer(custom_path("ID"), "{}");
    for (const char* lang : {"a", "b", "c", "d"}) holidays::fetch_custom_holiday_data(lang);
    EXPECT_EQ(raw_keys().size(), 4u);
    holidays::fetch_custom_holiday_data("e");
    EXPECT_EQ(raw_keys(), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
    holidays::fetch_custom_holiday_data("a");  // replaced in place, nothing evicted
    EXPECT_EQ(raw_keys(), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
    holidays::fetch_custom_holiday_data("f");
    EXPECT_EQ(raw_keys(), (std::vector<std::string>{"b", "c", "d", "e", "f"}));
}

TEST_F(CustomDocument, AnUnusualCountryCodeStaysOnePathSegment) {
    // A hand-edited settings file may hold any code until the user picks a country.
    testkit::write_all(dir / "config.ini", "[Settings]\r\nlanguage = en\r\ncountry = ../feedback.php?x=1\r\n");
    config::init_config();
    ASSERT_EQ(config::current_country_code(), "../feedback.php?x=1");
    holidays::fetch_custom_holiday_data("en");
    holidays::get_holidays_for_year(2025, config::current_country_code());
    const auto reqs = sources.requests();
    ASSERT_EQ(reqs.size(), 3u);
    EXPECT_EQ(reqs[0], "/languages/data/..%2Ffeedback.php%3Fx%3D1.json");
    EXPECT_EQ(reqs[1], "/api/v3/PublicHolidays/2025/..%2Ffeedback.php%3Fx%3D1");
    testkit::write_all(dir / "config.ini", "[Settings]\r\nlanguage = en\r\ncountry = ID\r\n");
    config::init_config();
}

}  // namespace
