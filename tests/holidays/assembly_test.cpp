// A year's event list against fake servers: the outcome of every combination of the two
// sources and the caches, with its log lines and spoken texts.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <optional>
#include <thread>

#include "config.h"
#include "fixture.h"
#include "platform/fs.h"
#include "request_bounds.h"

using holidays::Json;
using holidays::MergedCacheKey;

namespace {

// The key is a month and day without a year, so this one document gives an event in whichever year
// is loaded: 2025-08-17 for 2025, 2030-08-17 for 2030.
const char* const AUGUST_DOC = R"({"recurring_events": {"08-17": {"name": "Upacara", "type": "Ceremony", "history": "H"}}})";
// The texts are compared whole with what was spoken. MAIN_API_FAILED belongs to a load that still
// has custom events to show, MAIN_API_NOTHING to one whose custom document was read but held
// nothing for the year.
const char* const MAIN_API_FAILED = "Main API failed. Displaying available data from other sources or cache.";
const char* const MAIN_API_NOTHING = "Main API failed, and no alternative data was found for this attempt.";
const char* const USING_OFFLINE = "Network unavailable or data fetching failed. Using previously cached offline data.";
const char* const NOTHING_ANYWHERE =
    "Event data could not be fetched and is not available in any cache for this year and country.";
const char* const CUSTOM_UNAVAILABLE = "Custom event data for language en is unavailable (network error) and not in cache.";

// Keeps the order of the list, so comparing the result with an expected vector checks the sorting
// as well as the dates. The list must not be null.
std::vector<std::string> dates_of(const holidays::YearEventList& list) {
    std::vector<std::string> out;
    for (const auto& r : *list) out.push_back(r.date);
    return out;
}

// Null stands for "no entry under this key". An empty list that was stored comes back as a pointer
// that is not null, and the tests rely on that difference. The pointer shares ownership, so the
// list stays valid after the lock is released.
holidays::YearEventList cached(const MergedCacheKey& key) {
    std::lock_guard<std::recursive_mutex> lock(holidays::cache_lock());
    return holidays::merged_holiday_cache().find(key).value_or(nullptr);
}

// Fills the cache in memory without writing the file, so a case can start with a cached year and
// still check whether the load itself saved anything.
void store_merged(const MergedCacheKey& key, holidays::YearEventList list) {
    std::lock_guard<std::recursive_mutex> lock(holidays::cache_lock());
    holidays::merged_holiday_cache().store(key, std::move(list));
}

// Gives each test two working sources for 2025. The public service has two holidays and the custom
// document one event that falls on the same day as one of them, so an undisturbed load yields two
// dates from three entries.
class Assembly : public HolidayTest {
protected:
    void SetUp() override {
        HolidayTest::SetUp();
        // December is listed before August on purpose of the checks: the expected lists have
        // August first, so they hold only if the load sorts by date.
        sources.answer(nager_path(2025, "ID"),
                       holidays_answer({holiday("2025-12-25", "Natal"), holiday("2025-08-17", "Hari Merdeka")}));
        sources.answer(custom_path("ID"), AUGUST_DOC);
    }
    // Year, country and language. The same year in another language is a separate entry, so a test
    // that switches the language needs another key.
    const MergedCacheKey key{2025, "ID", "en"};
};

// One row of the table: what the two servers give, what the caches hold beforehand, and what the
// load must return, speak, cache and save. The rows are filled by position, so a new field belongs
// at the end with a default, as raw_cached has.
struct OutcomeCase {
    std::string name;
    bool public_up;
    std::optional<std::string> custom_doc;  // nothing: the custom server is unreachable
    holidays::YearEventList cached_before;   // the year's list in the merged cache, or none
    std::vector<std::string> dates;
    std::vector<std::string> spoken;
    bool in_cache;  // the returned list is the one the merged cache now holds
    bool saved;     // the load wrote the cache file (it starts without one)
    bool raw_cached = false;  // the language's custom document was fetched earlier
};

// Each row starts with no file and empty caches, runs a single load, and then checks the list, the
// spoken texts, the cache in memory and the file. A last restart shows what the file really held.
TEST_F(Assembly, OutcomeOfEachCombinationOfSourcesAndCache) {
    // The source "nager" marks this entry as a public holiday. That is what lets this list win
    // over freshly fetched custom events while the public service is down.
    const auto cached_list = std::make_shared<const holidays::YearEvents>(
        holidays::YearEvents{{"2025-01-01", "Old", "Public", true, "nager", "", {}}});
    // A cached list without any public holiday. With the public service down it gives way to
    // custom events that arrive: the row that starts with 2025-03-03 ends with 2025-08-17. It is
    // kept when nothing arrives.
    const auto custom_only = std::make_shared<const holidays::YearEvents>(
        holidays::YearEvents{{"2025-03-03", "Pawai", "Custom", false, "custom", "", {}}});
    // Not the same as nullptr: this one is stored before the load, so its row starts with an entry
    // in the cache that has no events.
    const auto empty_list = std::make_shared<const holidays::YearEvents>();
    const std::vector<OutcomeCase> cases = {
        {"both up", true, AUGUST_DOC, nullptr, {"2025-08-17", "2025-12-25"}, {}, true, true},
        {"both up, cached before", true, AUGUST_DOC, cached_list, {"2025-08-17", "2025-12-25"}, {}, true, true},
        {"public up, custom down", true, std::nullopt, nullptr, {"2025-08-17", "2025-12-25"}, {CUSTOM_UNAVAILABLE},
         true, true},
        {"public down, custom events", false, AUGUST_DOC, nullptr, {"2025-08-17"}, {MAIN_API_FAILED}, true, true},
        {"public down, custom events, custom events cached", false, AUGUST_DOC, custom_only, {"2025-08-17"},
         {MAIN_API_FAILED}, true, true},
        // Nothing for the year: the empty list is answered, never stored; the document is.
        {"public down, no events this year", false, R"({"specific_date_events": {"2024-01-01": {}}})", nullptr, {},
         {MAIN_API_NOTHING}, false, true},
        {"public down, empty document", false, "{}", nullptr, {}, {MAIN_API_NOTHING}, false, true},
        {"both down, custom document cached", false, std::nullopt, nullptr, {"2025-08-17"}, {MAIN_API_FAILED}, true,
         true, true},
        // A cached list with public holidays outlives an outage of the public service.
        {"public down, custom events, public holidays cached", false, AUGUST_DOC, cached_list, {"2025-01-01"},
         {USING_OFFLINE}, true, true},
        {"public down, empty document, public holidays cached", false, "{}", cached_list, {"2025-01-01"},
         {USING_OFFLINE}, true, true},
        // Nothing arrived: the cached list stays whatever it holds, and nothing changed to save.
        {"both down, custom document and public holidays cached", false, std::nullopt, cached_list, {"2025-01-01"},
         {USING_OFFLINE}, true, false, true},
        {"both down, custom document and custom events cached", false, std::nullopt, custom_only, {"2025-03-03"},
         {USING_OFFLINE}, true, false, true},
        {"both down, cached", false, std::nullopt, cached_list, {"2025-01-01"}, {CUSTOM_UNAVAILABLE, USING_OFFLINE},
         true, false},
        // An empty cached list is no offline data, and a failed load stores no empty list.
        {"both down, nothing cached", false, std::nullopt, nullptr, {}, {CUSTOM_UNAVAILABLE, NOTHING_ANYWHERE}, false,
         false},
        {"both down, an empty list cached", false, std::nullopt, empty_list, {},
         {CUSTOM_UNAVAILABLE, NOTHING_ANYWHERE}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The file has to go before the restart, because the restart reads it and would bring back
        // the lists of the row before.
        std::filesystem::remove(cache_file());
        restart();  // no cache file: both caches empty
        // Comes after the restart, which would otherwise empty the cache again.
        if (c.cached_before) store_merged(key, c.cached_before);
        if (c.raw_cached) {
            // The lock ends with this block, before the load starts and needs the caches itself.
            std::lock_guard<std::recursive_mutex> lock(holidays::cache_lock());
            holidays::raw_custom_data_cache().store("en", std::make_shared<const Json>(Json::parse(AUGUST_DOC)));
        }
        // The public answer stays the one from SetUp in every row; rows differ only in whether the
        // service can be reached. The custom answer is set anew for each row that has one.
        public_source_up(c.public_up);
        custom_source_up(c.custom_doc.has_value());
        if (c.custom_doc) sources.answer(custom_path("ID"), *c.custom_doc);
        clear_log();

        const auto list = holidays::get_holidays_for_year(2025, "ID");
        ASSERT_TRUE(list);
        EXPECT_EQ(dates_of(list), c.dates);
        EXPECT_EQ(spoken(), c.spoken);
        // Compares pointers, not contents. In the row with an empty list cached, the load also
        // returns an empty list, yet a different object, so the comparison is false as the row
        // expects.
        EXPECT_EQ(cached(key) == list, c.in_cache);
        // Equal dates mean that the load fell back to the cached list. It must then hand out that
        // very object, since callers share it. The row "both up, cached before" skips this check
        // because its dates change.
        if (c.in_cache && c.cached_before && dates_of(list) == dates_of(c.cached_before)) {
            EXPECT_EQ(list, c.cached_before);  // kept, not rebuilt
        }
        EXPECT_EQ(std::filesystem::exists(cache_file()), c.saved);
        // From here the cache holds what the file gave back. A row can save and still restore no
        // list: with an empty custom document the file holds the document but no entry for the
        // year. A row that saved nothing loses the list it was given in memory.
        restart();
        const auto restored = cached(key);
        if (c.saved && c.in_cache) {
            ASSERT_TRUE(restored);
            EXPECT_EQ(dates_of(restored), c.dates);
        } else {
            EXPECT_FALSE(restored);
        }
    }
}

// On 17 August both sources have an entry. The public holiday keeps the name and the source, the
// custom event moves into collided_events, and its history is carried over to the merged entry, so
// three entries become two.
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

// The public service answers with a page that is no JSON, and the custom server cannot be reached.
// Each problem gives a log line followed by its spoken text, and the summary for the whole year
// comes last: three pairs, six lines.
TEST_F(Assembly, FailuresAreLoggedAndSpokenInTheirOrder) {
    sources.answer(nager_path(2025, "ID"), "<html><body>Maintenance</body></html>");
    custom_source_up(false);
    holidays::get_holidays_for_year(2025, "ID");
    const auto logged = lines();
    const std::string custom_url = std::string(UNREACHABLE) + "/languages/data/ID.json";
    // An ASSERT, because the checks below index up to logged[5] and would read past the end of a
    // shorter log.
    ASSERT_EQ(logged.size(), 6u) << ::testing::PrintToString(logged);
    // rfind with position 0 returns 0 exactly when the line starts with the text. The rest of the
    // line is the detail of the error, which is left open here.
    EXPECT_EQ(logged[0].rfind("ERROR - holidays - Error parsing Nager holiday data for 2025/ID: ", 0), 0u) << logged[0];
    // No screen reader runs in the test, so a spoken text shows up in the log as an ignored
    // request. This gives speech a place in the same order as the other lines.
    EXPECT_EQ(logged[1], "WARNING - nvda - NVDA not available. Speak request ignored for: "
                         "Error parsing holiday data from main API.");
    EXPECT_EQ(logged[2].rfind("ERROR - holidays - Network error fetching custom data for en from " + custom_url + ": ", 0), 0u)
        << logged[2];
    EXPECT_NE(logged[2].find(". Attempting to use cache."), std::string::npos);
    EXPECT_EQ(logged[3], std::string("WARNING - nvda - NVDA not available. Speak request ignored for: ") + CUSTOM_UNAVAILABLE);
    EXPECT_EQ(logged[4], "WARNING - holidays - All data sources and caches failed for (2025, 'ID', 'en'). Returning empty list.");
    EXPECT_EQ(logged[5], std::string("WARNING - nvda - NVDA not available. Speak request ignored for: ") + NOTHING_ANYWHERE);
}

// Each load of a year keeps fetching, but says why it has nothing only when that is news: the
// year's text once for its year, country and language, the custom document's once for the
// selected country and language, which every year fetches; each again after a load of it got
// through or a forced refresh.
TEST_F(Assembly, FailureTextsAreSaidOnceForWhatTheyAreAboutUntilALoadGetsThroughOrIsForced) {
    // The document's text comes first because a load reports the failed document before it sums up
    // the year.
    const std::vector<std::string> both = {CUSTOM_UNAVAILABLE, NOTHING_ANYWHERE};
    const std::vector<std::string> year_only = {NOTHING_ANYWHERE};
    // The steps share one running calendar, and each depends on what the earlier ones have already
    // said. Moving or removing one changes what is news in those after it.
    struct Step {
        std::string name;
        bool up;
        int year;
        std::string country;  // selected, and the one the load is asked for
        bool force;
        std::vector<std::string> spoken;
    };
    // Loading 2031 for ID repeats only the year's text, since the document for ID and en was
    // already reported. US brings both texts, and going back to ID does not make its document news
    // again. The forced refresh of 2030 says both once more but leaves 2031 as heard.
    const Step steps[] = {
        {"first offline load", false, 2030, "ID", false, both},
        {"the same year again", false, 2030, "ID", false, {}},
        {"and again", false, 2030, "ID", false, {}},
        {"another year: the same document", false, 2031, "ID", false, year_only},
        {"another country: its own document", false, 2030, "US", false, both},
        {"back to the first country", false, 2032, "ID", false, year_only},
        {"a forced refresh", false, 2030, "ID", true, both},
        {"after the refresh", false, 2030, "ID", false, {}},
        {"a year heard before the refresh", false, 2031, "ID", false, {}},
        {"online: the load gets through", true, 2030, "ID", false, {}},
        // The year is cached now: the texts of that case, news all the same.
        {"offline again: news again", false, 2030, "ID", false, {CUSTOM_UNAVAILABLE, USING_OFFLINE}},
        {"and for the next year the document is no news", false, 2033, "ID", false, year_only},
    };
    // The public service has no holidays for 2030, but the custom document still adds 17 August.
    // The online step therefore caches a list with an event, which is why the next failure speaks
    // of offline data.
    sources.answer(nager_path(2030, "ID"), "[]");
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // The document is fetched for the selected country and the year for the country passed to
        // the load, so a step has to set both to the same one.
        config::set_country(step.country);
        public_source_up(step.up);
        custom_source_up(step.up);
        // The online step leaves a copy of the document in the cache. With that copy the next
        // offline step would fall back silently, and the text about the document would not be
        // said.
        if (!step.up) forget_raw("en");
        clear_log();
        holidays::get_holidays_for_year(step.year, step.country, step.force);
        EXPECT_EQ(spoken(), step.spoken);
    }
    // Counted before the servers come back. The year 2030 is already cached, so the two further
    // requests show that neither the cache nor the silence about known failures stops a load from
    // asking.
    const std::size_t before = sources.requests().size();
    public_source_up(true);
    custom_source_up(true);
    holidays::get_holidays_for_year(2030, "ID");
    EXPECT_EQ(sources.requests().size(), before + 2) << "every load still fetches both sources";
}

// Within one operation of the window (a search through several empty years) the same text is
// said once, whatever year it is about; the next operation says it for a year not heard yet.
TEST_F(Assembly, OneOperationSaysEachFailureTextOnceForAllItsYears) {
    public_source_up(false);
    custom_source_up(false);
    forget_raw("en");
    {
        // The braces around the scope end the operation before the checks. Three years without
        // data are loaded within it, and the year's text is said for the first one alone.
        holidays::FailureTextScope operation;
        for (int year = 2040; year <= 2042; ++year) holidays::get_holidays_for_year(year, "ID");
        // A scope inside another one joins it instead of starting afresh: the load of 2043 adds no
        // text.
        holidays::FailureTextScope nested;
        holidays::get_holidays_for_year(2043, "ID");
    }
    EXPECT_EQ(spoken(), (std::vector<std::string>{CUSTOM_UNAVAILABLE, NOTHING_ANYWHERE}));
    clear_log();
    // 2044 was not part of the operation, so its own text is news, while the document was already
    // reported.
    holidays::get_holidays_for_year(2044, "ID");
    EXPECT_EQ(spoken(), (std::vector<std::string>{NOTHING_ANYWHERE})) << "the document's failure was heard";
    clear_log();
    // 2041 had no text of its own during the operation, but it counts as heard all the same.
    holidays::get_holidays_for_year(2041, "ID");
    EXPECT_TRUE(spoken().empty()) << "heard within the operation";
}

// Four ways for the request to fail, all with one outcome: the error is logged, and the single
// text spoken is the summary of the load. An answer that arrives but cannot be parsed is
// different, as the next test shows: it speaks a text of its own first.
TEST_F(Assembly, RequestFailuresOfThePublicServiceSpeakNothingThemselves) {
    struct Case {
        std::string name;
        std::function<void()> arrange;
    };
    // The lambdas run inside the loop, after SetUp, so each one changes a fresh set of answers.
    // The 404 case works by taking the answer away, which leaves the path unknown to the server.
    const std::vector<Case> cases = {
        {"unreachable", [&] { public_source_up(false); }},
        {"status 500", [&] { sources.answer(nager_path(2025, "ID"), "[]", 500); }},
        {"status 404", [&] { sources.forget(nager_path(2025, "ID")); }},
        {"body too large", [&] {
             // The body is 5002 bytes against a limit of 1000. Spaces inside an array are valid
             // JSON, so size is the one thing wrong with it.
             holidays::settings().max_response_bytes = 1000;
             sources.answer(nager_path(2025, "ID"), "[" + std::string(5000, ' ') + "]");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts back the answers that the case before replaced or removed.
        SetUp();
        c.arrange();
        holidays::get_holidays_for_year(2025, "ID");
        // The limit goes back to 4 MiB before the ASSERT below, which could leave the test early
        // and keep the small limit in force.
        holidays::settings().max_response_bytes = 4u * 1024u * 1024u;
        const auto logged = lines();
        ASSERT_FALSE(logged.empty());
        EXPECT_EQ(logged[0].rfind("ERROR - holidays - Nager API request failed for 2025/ID: ", 0), 0u) << logged[0];
        EXPECT_EQ(spoken(), std::vector<std::string>{MAIN_API_FAILED});
    }
}

// One bad entry spoils the whole answer: the first body has a valid Christmas entry beside one
// without a date, and neither is kept. The other two are arrays nested 1000 deep and an object
// where a list is expected. What remains is the custom event.
TEST_F(Assembly, AMalformedAnswerDropsEveryPublicHoliday) {
    for (const std::string& body : std::vector<std::string>{R"([{"date": "2025-12-25", "localName": "Natal"}, {"localName": "no date"}])",
                                   std::string(1000, '[') + std::string(1000, ']'), std::string("{\"a\": 1}")}) {
        // Shortened because the nested body is 2000 characters long.
        SCOPED_TRACE(body.substr(0, 40));
        sources.answer(nager_path(2025, "ID"), body);
        restart();  // each answer's texts are news to a calendar started anew
        clear_log();
        const auto list = holidays::get_holidays_for_year(2025, "ID");
        EXPECT_EQ(dates_of(list), std::vector<std::string>{"2025-08-17"});
        // In the undisturbed merge this day belongs to the public holiday. With that gone, the
        // custom event stands as the main entry.
        EXPECT_EQ(list->at(0).primary_source, "custom");
        EXPECT_EQ(spoken(), (std::vector<std::string>{"Error parsing holiday data from main API.", MAIN_API_FAILED}));
    }
}

// The list is as empty as after a failure, but both servers answered, so nothing is said and the
// empty list is stored. The last check is for an entry in the cache, not for events in it.
TEST_F(Assembly, AnEmptyAnswerIsASuccess) {
    sources.answer(nager_path(2025, "ID"), "[]");
    sources.answer(custom_path("ID"), "{}");
    EXPECT_TRUE(holidays::get_holidays_for_year(2025, "ID")->empty());
    EXPECT_TRUE(spoken().empty());
    EXPECT_TRUE(cached(key));
}

// Only an empty list that a failed request left says so; a server that has nothing for the year,
// or an answer that is no JSON, is no reason to keep from asking again.
TEST_F(Assembly, AnEmptyListTellsWhetherARequestFailed) {
    // public_status matters only when there is a public answer. failed is expected true only for
    // an empty list: with the public service down but one custom event found, it is false.
    struct Case {
        std::string name;
        std::optional<std::string> public_answer;  // nothing: the public service is unreachable
        std::optional<std::string> custom_doc;     // nothing: the custom server is unreachable
        int public_status;
        std::size_t events;
        bool failed;
    };
    // A 503 counts as a failed request although the server was reached, while a page that is no
    // JSON does not, because the request itself went through.
    const Case cases[] = {
        {"both answer with nothing", "[]", "{}", 200, 0, false},
        {"public unreachable", std::nullopt, "{}", 200, 0, true},
        {"public answers 503", "", "{}", 503, 0, true},
        {"custom unreachable", "[]", std::nullopt, 200, 0, true},
        {"public answers no JSON", "<html>", "{}", 200, 0, false},
        {"public unreachable, custom events", std::nullopt, AUGUST_DOC, 200, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        // The restart reads back the document that an earlier row saved. Without forgetting it,
        // the row with the custom server down would have a copy to fall back on.
        forget_raw("en");
        public_source_up(c.public_answer.has_value());
        custom_source_up(c.custom_doc.has_value());
        if (c.public_answer) sources.answer(nager_path(2030, "ID"), *c.public_answer, c.public_status);
        if (c.custom_doc) sources.answer(custom_path("ID"), *c.custom_doc);
        const holidays::YearLoad load = holidays::load_holidays_for_year(2030, "ID");
        ASSERT_TRUE(load.events);
        EXPECT_EQ(load.events->size(), c.events);
        EXPECT_EQ(load.failed, c.failed);
    }
    EXPECT_FALSE(holidays::load_holidays_for_year(2030, "").failed) << "no country, no request";
}

// The caller gets an empty list, not null, and a single log line. Comparing all lines also proves
// that nothing was spoken.
TEST_F(Assembly, NoCountryMeansNoRequestAndNoCacheChange) {
    EXPECT_TRUE(holidays::get_holidays_for_year(2025, "")->empty());
    EXPECT_EQ(lines(), std::vector<std::string>{"ERROR - holidays - get_holidays_for_year called with no country_code."});
    EXPECT_TRUE(sources.requests().empty());
    EXPECT_TRUE(merged_keys().empty());
    EXPECT_FALSE(std::filesystem::exists(cache_file()));
}

// Forcing a refresh must not cost the user data: with both servers down, the list, the document,
// the order of the years and the file all stay as they were.
TEST_F(Assembly, AForcedRefreshOfflineKeepsTheCachedYearAndItsDocument) {
    holidays::get_holidays_for_year(2025, "ID");
    // A second, newer year makes the order visible. If the failed refresh removed 2025 and stored
    // it again, it would end up behind 2026.
    holidays::get_holidays_for_year(2026, "ID");
    const auto before = cached(key);
    const std::string file_before = testkit::read_all(cache_file());
    public_source_up(false);
    custom_source_up(false);
    clear_log();

    const auto list = holidays::get_holidays_for_year(2025, "ID", true);
    // The same pointer as before, so the cached list was kept and not rebuilt from the cached
    // document.
    EXPECT_EQ(list, before);
    EXPECT_EQ(lines().front(), "INFO - holidays - Force refresh initiated for year 2025, country ID, language en.");
    EXPECT_EQ(spoken(), std::vector<std::string>{USING_OFFLINE});
    EXPECT_EQ(merged_keys(), (std::vector<MergedCacheKey>{key, {2026, "ID", "en"}}));
    EXPECT_EQ(raw_keys(), std::vector<std::string>{"en"});
    EXPECT_EQ(testkit::read_all(cache_file()), file_before);  // nothing changed, nothing written

    // Christmas is still there after a restart, and a later offline load still finds it.
    restart();
    clear_log();
    const auto again = holidays::get_holidays_for_year(2025, "ID", true);
    // The lookups go through the list that came back from the file: Christmas is from the public
    // service, and the history "H" on 17 August is from the custom document merged into it.
    const auto christmas = holidays::check_date_is_holiday({2025, 12, 25}, again);
    ASSERT_TRUE(christmas);
    EXPECT_EQ(christmas->name, "Natal");
    EXPECT_EQ(holidays::check_date_is_holiday({2025, 8, 17}, again)->history, "H");
    EXPECT_EQ(spoken(), std::vector<std::string>{USING_OFFLINE});
}

// Here the public service does answer, so its new data replaces the old: Christmas and the August
// holiday are gone and 26 December is there. The custom event stays through the cached document
// and now stands on its own.
TEST_F(Assembly, AForcedRefreshReplacesWithWhatArrivedAndPutsItLast) {
    holidays::get_holidays_for_year(2025, "ID");
    holidays::get_holidays_for_year(2026, "ID");
    sources.answer(nager_path(2025, "ID"), holidays_answer({holiday("2025-12-26", "Boxing")}));
    custom_source_up(false);  // the document falls back to its cached copy
    clear_log();

    const auto list = holidays::get_holidays_for_year(2025, "ID", true);
    EXPECT_EQ(dates_of(list), (std::vector<std::string>{"2025-08-17", "2025-12-26"}));
    EXPECT_EQ(list->at(0).primary_source, "custom");
    EXPECT_EQ(spoken(), std::vector<std::string>{});
    // Unlike a plain reload of a cached year, a forced one that got data moves the year to the
    // end, so 2025 now comes after 2026 and will be evicted later.
    EXPECT_EQ(merged_keys(), (std::vector<MergedCacheKey>{{2026, "ID", "en"}, key}));
    restart();
    EXPECT_EQ(dates_of(cached(key)), dates_of(list));
    // The file keeps the order of the entries too, which eviction depends on after a restart.
    EXPECT_EQ(merged_keys().back(), key);
}

TEST_F(Assembly, OneSavePerLoadAndNoneWhenTheListsAreUnchanged) {
    // Every save into a folder that cannot be written logs one line: the lines count the saves.
    const auto saves = [this] {
        int n = 0;
        for (const auto& line : lines()) n += line.rfind("ERROR - holidays - Error saving encrypted cache", 0) == 0;
        return n;
    };
    // The folder "missing" does not exist, so each attempt to save fails and leaves its line in
    // the log.
    platform::fs::set_program_dir(dir / "missing");
    restart();
    struct Step {
        std::string name;
        std::function<void()> arrange;
        int saves;
    };
    // Each step builds on the servers and caches the one before left. The first brings a new list
    // and a new document and still saves once, not twice. By the last step the year is empty and
    // the document unchanged, so an outage leaves nothing to write.
    const std::vector<Step> steps = {
        {"new list and new document", [] {}, 1},
        {"both the same again", [] {}, 0},
        {"only the document changed", [&] { sources.answer(custom_path("ID"), R"({"recurring_events": {}})"); }, 1},
        {"only the holidays changed", [&] { sources.answer(nager_path(2025, "ID"), "[]"); }, 1},
        {"a forced refresh of the newest year with the same data", [] {}, 0},
        {"the public service down, the same document", [&] { public_source_up(false); }, 0},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.arrange();
        clear_log();
        // Whether the load is forced is read from the step's name: a step is forced exactly when
        // its name contains "forced", so renaming one can change what it tests.
        holidays::get_holidays_for_year(2025, "ID", step.name.find("forced") != std::string::npos);
        EXPECT_EQ(saves(), step.saves);
    }
    // The steps use EXPECT, which does not leave the test, so the program folder is set back even
    // after a failed check.
    platform::fs::set_program_dir(dir.path());
}

TEST_F(Assembly, ALoadWhoseListsEqualTheCacheLeavesTheFileAlone) {
    const auto loaded = holidays::get_holidays_for_year(2025, "ID");
    const std::string first = testkit::read_all(cache_file());
    // Every save draws a new nonce: equal bytes mean the file was not written again. The equal
    // list is not stored again either: callers share the cached one.
    EXPECT_EQ(holidays::get_holidays_for_year(2025, "ID"), loaded);
    EXPECT_EQ(testkit::read_all(cache_file()), first);
    // After the restart the list to compare with comes from the file, so this also checks that a
    // list read back equals one built from the same answers.
    restart();
    holidays::get_holidays_for_year(2025, "ID");
    EXPECT_EQ(testkit::read_all(cache_file()), first);
    // Without the August holiday the merged list differs from the cached one, and the file must
    // change.
    sources.answer(nager_path(2025, "ID"), holidays_answer({holiday("2025-12-25", "Natal")}));
    holidays::get_holidays_for_year(2025, "ID");
    EXPECT_NE(testkit::read_all(cache_file()), first);
}

// The lists are all empty, but they come from successful answers, so each year takes a place: 2001
// to 2020 fill all 20. Eviction goes by the order of insertion.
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
    // 2001 is at index 0, so 2005 still has its first place, index 4. Had the reload moved it, it
    // would be last.
    EXPECT_EQ(merged_keys()[4].year, 2005);

    // A year that nothing could be fetched for stores nothing and evicts nothing...
    public_source_up(false);
    custom_source_up(false);
    forget_raw("en");
    holidays::get_holidays_for_year(2021, "ID");
    EXPECT_EQ(merged_keys().size(), 20u);
    EXPECT_EQ(merged_keys().front().year, 2001);

    // ...and the next new key from a source removes the oldest one.
    public_source_up(true);
    sources.answer(nager_path(2022, "ID"), "[]");
    holidays::get_holidays_for_year(2022, "ID");
    auto keys = merged_keys();
    EXPECT_EQ(keys.size(), 20u);
    EXPECT_EQ(keys.front().year, 2002);
    EXPECT_EQ(keys.back().year, 2022);
}

// Two kinds of slow server have to end as an ordinary failed request, with the custom event still
// shown and the usual summary spoken.
TEST_F(Assembly, AServerTooSlowToAnswerIsARequestFailureWithinItsBound) {
    // The silent one sends nothing for longer than a wait for data may last; the dripping one
    // sends a byte every 200 ms, so no wait runs out and only the bound on the whole request ends it.
    std::atomic<bool> done{false};
    httplib::Server silent, dripping;
    silent.Get(".*", [&](const httplib::Request&, httplib::Response& res) {
        // At most 100 waits of 50 ms, 5 seconds in all, well past the one-second wait limit of its
        // case. The loop looks at done each time, so the handler can end early.
        for (int i = 0; i < 100 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        res.set_content("[]", "application/json");
    });
    dripping.Get(".*", [&](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("application/json", [&](size_t offset, httplib::DataSink& sink) {
            // Returning false ends the answer. If neither the client nor done stopped it, 201
            // bytes at 200 ms each would take about 40 seconds.
            if (done || offset > 200) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            return sink.write(offset == 0 ? "[" : " ", 1);
        });
    });
    // Declared after done and the two servers, so these are destroyed first, while what the
    // handlers refer to still exists.
    testkit::ServerThread silent_running(silent), dripping_running(dripping);
    struct Case {
        std::string name, url;
        long wait_limit;
        bool short_whole_limit;  // a second for the whole request, not the built 30
    };
    for (const auto& c : {Case{"silent", silent_running.url(), 1, false}, Case{"dripping", dripping_running.url(), 2, true}}) {
        SCOPED_TRACE(c.name);
        holidays::settings().holiday_api_url = c.url;
        // The silent server meets a wait limit of 1 second. The dripping one gets 2 seconds, ten
        // times the gap between its bytes, so this limit cannot be what ends it.
        holidays::settings().request_timeout_seconds = c.wait_limit;
        // Lives for one round of the loop, so the short bound of the dripping case ends with that
        // case.
        std::optional<testkit::ShortBounds> bounds;
        if (c.short_whole_limit) bounds.emplace(platform::http::Kind::year_data);
        restart();  // each case's texts are news to a calendar started anew
        clear_log();
        const auto start = std::chrono::steady_clock::now();
        const auto list = holidays::get_holidays_for_year(2025, "ID");
        // Either case should end after about 1 second, the silent one by its wait and the dripping
        // one by the whole request. The rest of the 2.5 seconds is slack for a busy machine.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2500));
        EXPECT_EQ(dates_of(list), std::vector<std::string>{"2025-08-17"});
        const auto logged = lines();
        ASSERT_FALSE(logged.empty());
        EXPECT_EQ(logged[0].rfind("ERROR - holidays - Nager API request failed for 2025/ID: timed out", 0), 0u)
            << logged[0];
        EXPECT_EQ(spoken(), std::vector<std::string>{MAIN_API_FAILED});
    }
    // Lets a handler that is still waiting finish at its next look, so that the servers can stop
    // without sitting out their full time.
    done = true;
}

// Default names and types are put into the list when it is built, in the language of that moment.
// They are not translated again when the list is read, which is why the language is part of the
// cache key.
TEST_F(Assembly, TranslatedDefaultsAndTextsFollowTheLanguageAtTheirMoment) {
    install_shipped_catalogue("id");
    config::set_language("id");
    // The holiday has no type and the custom event has neither name nor type, so the three texts
    // checked below are the translated defaults.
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
    // The document was cached under "id" and there is no copy for "en". With the server down the
    // English load has the public holiday alone and says that the document is missing.
    custom_source_up(false);
    clear_log();
    holidays::get_holidays_for_year(2025, "ID");
    EXPECT_EQ(cached({2025, "ID", "id"})->at(0).primary_type, "Hari Libur Nasional");
    EXPECT_EQ(cached(key)->at(0).primary_type, "Public Holiday");
    EXPECT_EQ(spoken(), std::vector<std::string>{CUSTOM_UNAVAILABLE});

    config::set_language("id");
    public_source_up(false);
    clear_log();
    // The copy cached by the first load would otherwise be used, and the first of the two
    // Indonesian texts would not be spoken.
    forget_raw("id");
    holidays::get_holidays_for_year(2030, "ID");
    EXPECT_EQ(spoken(), (std::vector<std::string>{
                            "Data acara khusus untuk bahasa id tidak tersedia (kesalahan jaringan) dan tidak ada di cache.",
                            "Data acara tidak dapat diambil dan tidak tersedia di cache mana pun untuk tahun dan negara ini."}));
    // The language is a setting outside the fixture object, so it is set back for whatever runs
    // next.
    config::set_language("en");
}

// Each type appears once, although "Public" is on two days. Uppercase sorts before lowercase,
// which puts "ceremony" after "Public".
TEST_F(Assembly, DistinctEventTypesOfAYear) {
    sources.answer(nager_path(2025, "ID"), holidays_answer({holiday("2025-01-01", "A", "Public"),
                                                            holiday("2025-02-01", "B", "Bank"),
                                                            holiday("2025-03-01", "C", "Public")}));
    // The event on 1 January collides with holiday A, yet its type is still listed. The one on 4
    // April has an empty type, which is left out and not replaced by a default.
    sources.answer(custom_path("ID"), R"({"recurring_events": {"01-01": {"type": "ceremony"}, "04-04": {"type": ""}}})");
    EXPECT_EQ(holidays::get_distinct_event_types_for_year(2025, "ID"),
              (std::vector<std::string>{"Bank", "Public", "ceremony"}));
    public_source_up(false);
    custom_source_up(false);
    forget_raw("en");
    EXPECT_TRUE(holidays::get_distinct_event_types_for_year(2030, "ID").empty());
    EXPECT_EQ(spoken().back(), NOTHING_ANYWHERE);
}

// Six threads load 30 years into a cache that holds 20. Which years are left depends on how the
// threads run, so the test checks their number and that the file holds the same keys in the same
// order as memory.
TEST_F(Assembly, ConcurrentAssembliesLeaveConsistentCaches) {
    for (int year = 2001; year <= 2030; ++year) sources.answer(nager_path(year, "ID"), "[]");
    std::vector<std::thread> workers;
    for (int t = 0; t < 6; ++t) {
        // Thread t takes every sixth year from 2001 + t, for example 2001, 2007, 2013, 2019 and
        // 2025 for t = 0, so no year is loaded twice. t is copied because the loop variable
        // changes while the thread runs.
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

// Uses the plain fixture without the answers of Assembly, so each test sets up the document it
// needs and calls the fetch directly, without loading a year.
class CustomDocument : public HolidayTest {};

// The country decides which file is requested, but the copy is kept under the language alone: the
// request is for US.json, the key is "en". The copy is there after a restart, so the fetch saves
// it without a year being loaded.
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

// The copy was made while ID was selected and is still returned for GB, since it is looked up by
// language. The failed request is logged, but nothing is spoken as long as there is a copy.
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
    // No document was ever fetched for "id", so there is nothing to fall back on: the result is
    // null and the text is spoken.
    EXPECT_FALSE(holidays::fetch_custom_holiday_data("id"));
    EXPECT_EQ(spoken(),
              std::vector<std::string>{"Custom event data for language id is unavailable (network error) and not in cache."});
    config::set_country("ID");
}

// An answer that cannot be parsed is treated differently from a failed request: the result is null
// although a copy exists. The three bodies are empty, a web page, and an object with a byte that
// is not valid UTF-8.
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
    // The bad answers did not overwrite or remove the stored copy. One star opens the found entry,
    // the other the pointer in it.
    EXPECT_EQ(**holidays::raw_custom_data_cache().find("en"), Json::parse(R"({"v": 1})"));
}

// The fetch does not look at the shape of the document: an array is stored like an object. With an
// empty language it returns null before any request, so the count stays at 1.
TEST_F(CustomDocument, AnyJsonIsStoredAndNoLanguageMeansNoRequest) {
    sources.answer(custom_path("ID"), "[]");
    const auto doc = holidays::fetch_custom_holiday_data("en");
    ASSERT_TRUE(doc);
    EXPECT_TRUE(doc->is_array());
    EXPECT_EQ(raw_keys(), std::vector<std::string>{"en"});
    EXPECT_FALSE(holidays::fetch_custom_holiday_data(""));
    EXPECT_EQ(sources.requests().size(), 1u);
    // The same document again changes nothing, so the file is not written again (every save
    // draws a new nonce); another document is saved.
    const std::string before = testkit::read_all(cache_file());
    holidays::fetch_custom_holiday_data("en");
    EXPECT_EQ(testkit::read_all(cache_file()), before);
    sources.answer(custom_path("ID"), "[1]");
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
    // "a" was fetched again just before, but it still holds the oldest place, so it is the one
    // that goes. Being used again does not protect an entry.
    holidays::fetch_custom_holiday_data("f");
    EXPECT_EQ(raw_keys(), (std::vector<std::string>{"b", "c", "d", "e", "f"}));
}

// The country code becomes part of both request paths. Its special characters must be escaped, or
// the code could add path segments or a query and lead to another address on the server.
TEST_F(CustomDocument, AnUnusualCountryCodeStaysOnePathSegment) {
    // A hand-edited settings file may hold any code until the user picks a country.
    testkit::write_all(dir / "config.ini", "[Settings]\r\nlanguage = en\r\ncountry = ../feedback.php?x=1\r\n");
    config::init_config();
    // Makes sure the odd code was really taken over from the file. If it had been replaced by a
    // default, the checks on the paths would prove nothing.
    ASSERT_EQ(config::current_country_code(), "../feedback.php?x=1");
    holidays::fetch_custom_holiday_data("en");
    holidays::get_holidays_for_year(2025, config::current_country_code());
    const auto reqs = sources.requests();
    // One request from the direct fetch and two from the load of the year, which asks the public
    // service first and then for the document again.
    ASSERT_EQ(reqs.size(), 3u);
    // "/" becomes %2F, "?" becomes %3F and "=" becomes %3D, while the dots stay. Without a bare
    // slash after them, the two dots cannot climb to the folder above.
    EXPECT_EQ(reqs[0], "/languages/data/..%2Ffeedback.php%3Fx%3D1.json");
    EXPECT_EQ(reqs[1], "/api/v3/PublicHolidays/2025/..%2Ffeedback.php%3Fx%3D1");
    // Writes an ordinary country back and reads the settings again, so that the odd code does not
    // stay selected after this test.
    testkit::write_all(dir / "config.ini", "[Settings]\r\nlanguage = en\r\ncountry = ID\r\n");
    config::init_config();
}

}  // namespace
