// Which dates pass the filter, and the searches that step to the next one that does.
#include <gtest/gtest.h>

#include <map>

#include "dialogs_fixture.h"
#include "holidays.h"
#include "platform/http.h"

using namespace dialogs_test;
using namespace testkit_wx;

namespace {

// Compared as a whole text, so it must match the spoken words exactly.
const char* const NO_FURTHER = "No further dates match the current filter in this direction.";

}  // namespace

// Tests open the frame on a year and set a filter. They then ask the check or the search directly,
// or send an arrow key, which runs a search and also moves the date, speaks and plays sounds.
// Request counts on the test server and log lines show how often a year was really loaded.
class FilterSearchTest : public DialogsTest {};

TEST_F(FilterSearchTest, ADateOfTheLoadedYearIsJudgedWithoutALoad) {
    serve(2060, {{"2060-01-01", "New Year"}});
    open_frame_at(2060, 6, 1);
    // Taken after opening, so the requests made by opening itself do not count.
    const int requests = server.requests_for_year(2060);
    set_filter("red_only", "all");
    // The only event is on January 1, so that date passes "red_only" and the day after it does
    // not.
    EXPECT_TRUE(frame->_is_date_visible_according_to_filters(ymd(2060, 1, 1)));
    EXPECT_FALSE(frame->_is_date_visible_according_to_filters(ymd(2060, 1, 2)));
    set_filter("all", "all");
    // With both parts at "all" the date passes without a look at any data: 2070 is accepted while
    // 2060 stays the loaded year.
    EXPECT_TRUE(frame->_is_date_visible_according_to_filters(ymd(2070, 1, 2))) << "no filter, any year";
    EXPECT_EQ(frame->current_year_of_data, 2060);
    EXPECT_EQ(server.requests_for_year(2060), requests);
    // The check logs this text before it loads another year, so its absence shows that no load was
    // tried.
    for (const auto& line : log_lines()) {
        EXPECT_EQ(line.find("Visibility check"), std::string::npos) << line;
    }
}

TEST_F(FilterSearchTest, ADateOfAnotherYearLoadsThatYearOnce) {
    serve(2061, {{"2061-01-01", "New Year"}});
    open_frame_at(2062, 6, 1);
    set_filter("red_only", "all");
    EXPECT_TRUE(frame->_is_date_visible_according_to_filters(ymd(2061, 1, 1)));
    // Asking about another year has a lasting effect: that year replaces the one the frame had
    // loaded.
    EXPECT_EQ(frame->current_year_of_data, 2061);
    // This second question finds 2061 already loaded, so it must add no second warning to the log.
    EXPECT_FALSE(frame->_is_date_visible_according_to_filters(ymd(2061, 1, 2)));
    const auto lines = log_lines();
    int warnings = 0;
    for (const auto& line : lines) {
        if (line.find("Visibility check for") != std::string::npos) {
            ++warnings;
            EXPECT_NE(line.find(" - WARNING - ui - Visibility check for 2061-01-01 but data is for "
                                "2062. Attempting sync load."),
                      std::string::npos)
                << line;
        }
    }
    EXPECT_EQ(warnings, 1);
}

TEST_F(FilterSearchTest, AnEmptyLoadedYearHidesEverythingWithoutFetchingAgain) {
    open_frame_at(2063, 3, 3);  // nothing served: an empty list
    const int requests = server.requests_for_year(2063);
    // This setting hides days without an event. An empty year must therefore count as loaded, or
    // each date asked about would fetch it again.
    set_filter("all", "all_events");
    EXPECT_FALSE(frame->_is_date_visible_according_to_filters(ymd(2063, 3, 4)));
    EXPECT_EQ(server.requests_for_year(2063), requests);
}

TEST_F(FilterSearchTest, SearchExaminesExactlyItsAttemptsAndNeverItsStart) {
    // From March 1, 31 days lead to April 1 and four more to April 5. Backwards, 28 days lead to
    // February 1 and seven more to January 25. The start is a red date too, so a search that
    // examined it would return it at once.
    serve(2050, {{"2050-03-01", "Start"}, {"2050-04-05", "Plus 35"}, {"2050-01-25", "Minus 35"}});
    open_frame_at(2050, 3, 1);
    set_filter("red_only", "all");
    struct Case {
        int direction;
        int attempts;
        std::optional<ui::Date> expected;
    };
    // With 34 attempts the search ends on April 4 or January 26, one day short of the event.
    const Case cases[] = {
        {+1, 35, ymd(2050, 4, 5)}, {+1, 34, std::nullopt},
        {-1, 35, ymd(2050, 1, 25)}, {-1, 34, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.direction) + " x " + std::to_string(c.attempts));
        EXPECT_EQ(frame->_find_next_visible_date_in_direction(ymd(2050, 3, 1), c.direction,
                                                              c.attempts),
                  c.expected);
    }
    EXPECT_TRUE(testkit::spoken_texts().empty()) << "the search itself says nothing";
}

TEST_F(FilterSearchTest, SearchStopsAtTheEndsOfTheCalendar) {
    // The event in July lies behind the starting date and keeps the year from being empty.
    serve(9999, {{"9999-07-01", "Filler"}});
    open_frame_at(9999, 12, 25);
    set_filter("red_only", "all");
    // Only December 26 to 31 are left to examine. The search must then give up rather than step
    // past the last date.
    EXPECT_EQ(frame->_find_next_visible_date_in_direction(ymd(9999, 12, 25), +1), std::nullopt);
    EXPECT_EQ(frame->current_date, ymd(9999, 12, 25));
    // No date comes before this one, so the search ends without examining any.
    EXPECT_EQ(frame->_find_next_visible_date_in_direction(ymd(1, 1, 1), -1), std::nullopt);
}

TEST_F(FilterSearchTest, FilteredMonthStepsStartAtTheTargetDate) {
    struct Case {
        const char* name;
        ui::Date shown;
        int key;
        std::vector<Holiday> events;
        ui::Date expected;
    };
    // Down from January 15 aims at February 15 and skips the event on January 20. If the target
    // does not pass, the search goes on day by day in the same direction: forward to February 20
    // in the second case, back from February 15 to February 10 in the third.
    const std::vector<Case> cases = {
        {"Down lands on the target when it passes", ymd(2041, 1, 15), WXK_DOWN,
         {{"2041-01-20", "Between"}, {"2041-02-15", "Target"}}, ymd(2041, 2, 15)},
        {"Down goes on from the target", ymd(2042, 1, 15), WXK_DOWN,
         {{"2042-01-20", "Between"}, {"2042-02-20", "Later"}}, ymd(2042, 2, 20)},
        {"Up goes back from the target", ymd(2043, 3, 15), WXK_UP,
         {{"2043-03-01", "Between"}, {"2043-02-10", "Earlier"}}, ymd(2043, 2, 10)},
        {"Right tries the next day first", ymd(2044, 5, 1), WXK_RIGHT,
         {{"2044-05-02", "Next"}, {"2044-05-03", "After"}}, ymd(2044, 5, 2)},
    };
    open_frame();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own year, so show has to load the events served here.
        serve(ui::year_of(c.shown), c.events);
        set_filter("all", "all_events");
        show(c.shown);
        send_key(*frame, c.key);
        // The date is checked straight after the key because the search runs within it, while the
        // speech comes later and is waited for.
        EXPECT_EQ(frame->current_date, c.expected);
        EXPECT_TRUE(wait_for_text(long_date(c.expected)));
        settle(50ms);
    }
}

TEST_F(FilterSearchTest, AFilteredStepIntoTheNextYearAnnouncesTheYear) {
    serve(2045, {{"2045-07-01", "Filler"}});
    serve(2046, {{"2046-01-05", "First Red"}});
    // The rest of 2045 has no red date, so the search passes December 31 and finds January 5 on
    // its sixteenth day.
    open_frame_at(2045, 12, 20);
    set_filter("red_only", "all");
    send_key(*frame, WXK_RIGHT);
    EXPECT_EQ(frame->current_date, ymd(2046, 1, 5));
    ASSERT_TRUE(wait_for_text("We are currently in 2046."));
    ASSERT_TRUE(wait_for_text(long_date(ymd(2046, 1, 5))));
    EXPECT_TRUE(wait_for_sound("move.wav"));
}

TEST_F(FilterSearchTest, NoMatchWithin732DaysKeepsTheDate) {
    // Counted from 2047-06-01, day 732 is 2049-06-02, so the search reads three years.
    fill_years(2047, 2049);
    open_frame_at(2047, 6, 1);
    set_filter("all", "Rare");  // a type no year carries
    send_key(*frame, WXK_RIGHT);
    ASSERT_TRUE(wait_for_text(NO_FURTHER));
    // Gives late speech and sounds time to arrive, so the exact lists below prove that the text
    // was said once and nothing was played.
    settle();
    EXPECT_EQ(frame->current_date, ymd(2047, 6, 1));
    EXPECT_EQ(frame->date_display_text->GetLabel(), long_date(ymd(2047, 6, 1)));
    EXPECT_EQ(testkit::spoken_texts(), std::vector<std::string>{NO_FURTHER});
    EXPECT_TRUE(testkit::played_sounds().empty());
}

TEST_F(FilterSearchTest, ATypeFilterStaysSetInAYearWithoutThatType) {
    serve(2051, {{"2051-07-01", "Filler"}});
    server.set_custom_document(custom_document_json({{"2052-03-03", "Fair", "Harvest"}}));
    open_frame_at(2051, 12, 30);
    set_filter("all", "Harvest");
    send_key(*frame, WXK_RIGHT);
    EXPECT_EQ(frame->current_date, ymd(2052, 3, 3));
    // The search passed through the end of 2051, which has no such type. The filter must not fall
    // back to "all" on the way, or the next key would stop on other dates.
    EXPECT_EQ(frame->active_filters.at("selected_event_type"), "Harvest");
}

TEST_F(FilterSearchTest, AnOfflineFilteredStepLoadsEachYearOnce) {
    struct Case {
        const char* name;
        ui::Date shown;
        std::vector<Holiday> shown_year;  // served before going offline
        std::vector<Holiday> cached_year;  // a later year, fetched into the cache before then
        std::vector<int> loaded;           // years the key loads, each exactly once
        std::optional<ui::Date> lands;     // nothing: the no-match text
    };
    // The loaded years follow from the 732 days. From 2070-12-20 they end on 2072-12-21, and from
    // 2073-03-01 on 2075-03-03, so each search crosses into two further years. The last case stops
    // early, on its cached event in 2078.
    const std::vector<Case> cases = {
        {"the next two years cannot be fetched", ymd(2070, 12, 20), {{"2070-07-01", "Past"}}, {},
         {2071, 2072}, std::nullopt},
        // Its load failed a moment ago: the key does not wait on it again.
        {"the shown year could not be fetched either", ymd(2073, 3, 1), {}, {},
         {2074, 2075}, std::nullopt},
        {"across an unreachable year into a cached one", ymd(2076, 12, 28), {{"2076-07-01", "Past"}},
         {{"2078-01-10", "Found"}}, {2077, 2078}, ymd(2078, 1, 10)},
    };
    open_frame();
    set_filter("red_only", "all");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before left the server offline, and this one may have to fetch and cache years
        // first.
        server.set_offline(false);
        const int shown_year = ui::year_of(c.shown);
        if (!c.shown_year.empty()) serve(shown_year, c.shown_year);
        if (!c.cached_year.empty()) {
            // The cached year is the last one the key reaches, here 2078.
            const int cached = c.loaded.back();
            serve(cached, c.cached_year);
            frame->_ensure_year_data_loaded_if_needed_sync(cached);
        }
        // Without events for the shown year the server is already offline when show runs, so that
        // year's own load fails before the key is pressed.
        server.set_offline(c.shown_year.empty());
        show(c.shown);
        server.set_offline(true);
        // Counted after show, so the differences below belong to the key alone.
        std::map<int, int> requests;
        for (const int year : c.loaded) requests[year] = server.requests_for_year(year);
        const int shown_year_requests = server.requests_for_year(shown_year);

        send_key(*frame, WXK_RIGHT);
        const std::size_t loads = c.loaded.size();
        if (c.lands) {
            EXPECT_EQ(frame->current_date, *c.lands);
            ASSERT_TRUE(wait_for_text(long_date(*c.lands)));
        } else {
            ASSERT_TRUE(wait_for_text(NO_FURTHER));
            EXPECT_EQ(frame->current_date, c.shown);
        }
        settle();
        for (const int year : c.loaded) {
            int sync_loads = 0;
            for (const auto& line : log_lines()) {
                // The comparison adds 1 for a matching line and 0 for any other.
                sync_loads += line.find("Synchronously loading data for year " + std::to_string(year)) !=
                              std::string::npos;
            }
            EXPECT_EQ(sync_loads, 1) << year;
        }
        EXPECT_EQ(server.requests_for_year(shown_year), shown_year_requests) << "loaded with data, or failed just now";
        // The year loader of the landing year fetches once more, on its own thread.
        const int loader = c.lands ? 1 : 0;
        for (const int year : c.loaded) {
            const bool landing_year = c.lands && year == ui::year_of(*c.lands);
            // The landing year is asked for twice, once by the search and once by the year loader.
            // A year that is only crossed is asked for once.
            EXPECT_EQ(server.requests_for_year(year) - requests[year], landing_year ? 2 : 1) << year;
        }
        // Failure texts come once per load, never once per date examined.
        for (const std::string& text : testkit::spoken_texts()) {
            // In the last case the limit is three: two loads by the search and one by the loader.
            // A message for each date examined would go far beyond it.
            EXPECT_LE(count_spoken(text), static_cast<int>(loads) + loader) << text;
        }
        EXPECT_EQ(count_spoken(NO_FURTHER), c.lands ? 0 : 1);
        clear_recordings();
    }
}

// A server that sends a year's answer one byte at a time holds a filtered key only as long as
// the bound of a year load on the GUI thread, once per year (each request's own bound is far
// longer): the key ends, and the next one is answered.
TEST_F(FilterSearchTest, ADrippingServerHoldsAFilteredKeyOnlyForItsBound) {
    long& limit = platform::http::settings().bounds.blocking_year_load_seconds;
    // The first member refers to the live setting and the second keeps a copy of its value. The
    // destructor writes the copy back even when an ASSERT leaves the test early, so later tests
    // keep their usual bound.
    struct Restore {
        long& value;
        long saved;
        ~Restore() { value = saved; }
    } restore{limit, limit};
    // A bound of one second keeps the test short and leaves a wide gap to the limit of eight
    // seconds checked below.
    limit = 1;
    serve(2090, {{"2090-07-01", "Past"}});
    open_frame_at(2090, 12, 20);
    set_filter("red_only", "all");
    for (int year = 2091; year <= 2093; ++year) server.set_dripping(year, true);

    const auto start = std::chrono::steady_clock::now();
    send_key(*frame, WXK_RIGHT);
    const auto held = std::chrono::steady_clock::now() - start;
    ASSERT_TRUE(wait_for_text(NO_FURTHER));
    EXPECT_EQ(frame->current_date, ymd(2090, 12, 20));
    // Two or three years at one second each, never the minutes a transfer without end would take.
    EXPECT_LT(held, std::chrono::seconds(8));

    for (int year = 2091; year <= 2093; ++year) server.set_dripping(year, false);
    clear_recordings();
    // The way back stays inside 2090, where the first red date before December 20 is July 1.
    // Landing there shows that the frame still answers keys after the slow search.
    send_key(*frame, WXK_LEFT);
    EXPECT_EQ(frame->current_date, ymd(2090, 7, 1));
}

// A year whose server takes the requests and never answers holds a filtered search once: the
// next key passes through it at once, and only after the retry interval is it asked again.
TEST_F(FilterSearchTest, AFilteredSearchDoesNotWaitTwiceOnAYearThatJustFailed) {
    serve(2094, {{"2094-07-01", "Past"}});
    open_frame_at(2094, 12, 20);
    set_filter("red_only", "all");
    server.hold_year(2095);  // 2096 answers at once, with nothing
    // Measures the whole key, as send_key returns only when the search is over.
    const auto timed_right = [&] {
        const auto start = std::chrono::steady_clock::now();
        send_key(*frame, WXK_RIGHT);
        return std::chrono::steady_clock::now() - start;
    };

    EXPECT_GE(timed_right(), std::chrono::seconds(1)) << "the first search waits for 2095";
    ASSERT_TRUE(wait_for_text(NO_FURTHER));
    // Taken after the first search. An equal count later proves that the second key sent no
    // request for 2095, which its speed alone would not show.
    const int requests = server.requests_for_year(2095);
    clear_recordings();
    EXPECT_LT(timed_right(), std::chrono::milliseconds(1000));
    ASSERT_TRUE(wait_for_text(NO_FURTHER));
    EXPECT_EQ(server.requests_for_year(2095), requests);
    EXPECT_EQ(frame->current_date, ymd(2094, 12, 20));

    // The answer is set before the year is released, so the next request finds the event.
    serve(2095, {{"2095-03-03", "Found"}});
    server.release_year(2095);
    // With an interval of zero the noted failure has run out at once, and the test need not wait
    // for it.
    ui::settings().failed_year_retry_interval = std::chrono::milliseconds(0);
    timed_right();
    EXPECT_EQ(frame->current_date, ymd(2095, 3, 3)) << "a failure is not kept past its interval";
}
