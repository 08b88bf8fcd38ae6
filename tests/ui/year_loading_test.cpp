// The one loaded year: which loader results are installed, which callbacks run.
#include <gtest/gtest.h>

#include "testkit_wx.h"

using namespace testkit_wx;

// Calls the frame's loading methods directly and counts the server's requests to tell a new load
// from a reused one. Holding a year keeps its load pending, so that a second request can meet the
// first.
class YearLoadingTest : public CalendarFixture {};

TEST_F(YearLoadingTest, ARequestForTheYearAlreadyLoadingIsDroppedWithItsCallback) {
    CalendarFrame& f = open_frame_at(2025, 6, 1);
    server.hold_year(2030);
    // Plain counters without locking: the callbacks must run on the GUI thread, where the
    // pump_until conditions read them.
    int first = 0, second = 0;
    f._load_data_for_current_year_threaded(2030, false, [&] { ++first; });
    // Makes sure that 2030 is already loading when the second request comes.
    ASSERT_TRUE(pump_until([&] { return server.requests_for_year(2030) == 1; }));
    f._load_data_for_current_year_threaded(2030, false, [&] { ++second; });
    server.release_year(2030);
    ASSERT_TRUE(pump_until([&] { return first == 1; }));
    settle();
    // The callback is dropped, not saved for the running load, so a caller cannot count on its
    // callback being run.
    EXPECT_EQ(second, 0);
    EXPECT_EQ(server.requests_for_year(2030), 1);
    EXPECT_EQ(f.current_year_of_data, 2030);
    // The shown date lies in another year: nothing is announced.
    EXPECT_TRUE(testkit::spoken_texts().empty());
}

TEST_F(YearLoadingTest, AForcedRequestBesideAPlainOneInstallsBothInArrivalOrder) {
    CalendarFrame& f = open_frame_at(2025, 6, 1);
    // Opening the window may already have fetched this year, so only the increase is checked.
    const int requests = server.requests_for_year(2025);
    server.hold_year(2025);
    std::vector<std::string> ran;
    f._load_data_for_current_year_threaded(2025, false, [&] { ran.push_back("plain"); });
    // The forced flag gets this request past the check that drops a second load of the same year.
    f._load_data_for_current_year_threaded(2025, true, [&] { ran.push_back("forced"); });
    server.release_year(2025);
    // Waits for both callbacks without comparing their order, since both answers are released
    // together.
    ASSERT_TRUE(pump_until([&] { return ran.size() == 2; }));
    EXPECT_TRUE(pump_until([] { return count_spoken("We are currently in 2025.") == 2; }));
    settle();
    EXPECT_EQ(count_spoken("We are currently in 2025."), 2);
    EXPECT_EQ(server.requests_for_year(2025), requests + 2);
}

TEST_F(YearLoadingTest, TypesOfTheYearComeFromPrimaryAndCollidedEvents) {
    server.set_public_holidays(2025, R"([
      {"date": "2025-01-01", "localName": "New Year", "types": ["Public"]},
      {"date": "2025-05-01", "localName": "Labour Day", "types": ["Bank"]}
    ])");
    server.set_custom_document(R"({"recurring_events": {
        "01-01": {"name": "Family Day", "type": "Family"},
        "03-03": {"name": "Quiet Day", "type": ""},
        "05-01": {"name": "Parade", "type": ""}
    }})");
    CalendarFrame& f = open_frame_at(2025, 6, 1);
    // 1 January holds two events and gives both types, "Public" and "Family". The empty types of 3
    // March and 1 May add nothing, so Labour Day's "Bank" stands alone on its date.
    EXPECT_EQ(f.all_event_types_for_year, (std::set<std::string>{"Public", "Bank", "Family"}));
    EXPECT_TRUE(f._extract_types_from_events(std::make_shared<const holidays::YearEvents>()).empty());
}

TEST_F(YearLoadingTest, TheLoadedYearIsNotLoadedAgain) {
    server.set_public_holidays(2025, R"([{"date": "2025-01-01", "localName": "New Year", "types": ["Public"]}])");
    CalendarFrame& f = open_frame_at(2025, 6, 1);
    const int requests = server.requests_for_year(2025);
    f._ensure_year_data_loaded_if_needed_sync(2025);
    settle(50ms);
    EXPECT_EQ(server.requests_for_year(2025), requests);
    // A synchronous load would also leave a line in the log.
    EXPECT_TRUE(log_lines().empty());
}

TEST_F(YearLoadingTest, AYearTheLoaderCouldNotFetchIsNotFetchedAgainByItsCallback) {
    CalendarFrame& f = open_frame_at(2029, 12, 31);
    // Switched off only after 2029 has loaded, so that the fetch of 2030 is the one that fails.
    server.set_offline(true);
    send_key(f, WXK_RIGHT);
    ASSERT_TRUE(wait_for_text("We are currently in 2030."));
    ASSERT_TRUE(pump_until([&] { return f.holiday_info_text->GetLabel() == "Nothing special on this date."; }));
    settle();
    // The loader's fetch only: the announcement and the lookup after it take its empty list.
    EXPECT_EQ(server.requests_for_year(2030), 1);
    // The announcement's callback could fall back to a synchronous load. This line in the log
    // would give that away.
    for (const auto& line : log_lines()) {
        EXPECT_EQ(line.find("Synchronously loading data for year 2030"), std::string::npos) << line;
    }
    // A failed year must not make the window repeat itself, whatever texts it speaks.
    for (const std::string& text : testkit::spoken_texts()) {
        EXPECT_EQ(count_spoken(text), 1) << text;
    }
}
