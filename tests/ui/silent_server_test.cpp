// A server that takes a year's requests and never answers (a firewall, a captive portal): once
// the year's first load has ended, no key in it waits on the server again, and the year's data
// comes in the background when the server answers.
#include <gtest/gtest.h>

#include "testkit_wx.h"
#include "ui/dates.h"

using namespace testkit_wx;

namespace {

const char* const NOTHING_SPECIAL = "Nothing special on this date.";

class SilentServerTest : public CalendarFixture {
protected:
    std::string shown_date() { return ui::format_date(frame->current_date, "%A, %B %d, %Y"); }
};

TEST_F(SilentServerTest, KeysInAYearThatFailedAreAnsweredAtOnceAndItsDataComesInTheBackground) {
    CalendarFrame& f = open_frame_at(2036, 12, 31);
    server.hold_year(2037);
    send_key(f, WXK_RIGHT);  // the first load of 2037 waits out its request's bound
    ASSERT_TRUE(wait_for_text("We are currently in 2037.", 15s));
    ASSERT_TRUE(pump_until([&] { return f.holiday_info_text->GetLabel() == NOTHING_SPECIAL; }));
    const int requests = server.requests_for_year(2037);
    clear_recordings();

    const auto start = std::chrono::steady_clock::now();
    std::vector<std::string> dates;
    for (int key = 0; key < 5; ++key) {
        send_key(f, WXK_RIGHT);
        dates.push_back(shown_date());
        settle(300ms);
    }
    for (const std::string& date : dates) ASSERT_TRUE(wait_for_text(date, 3s)) << date;
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
    EXPECT_EQ(dates.back(), "Tuesday, January 06, 2037");

    // Back into the year from another one: the step is answered at once as well.
    send_key(f, WXK_PAGEUP);
    ASSERT_TRUE(wait_for_text("Sunday, January 06, 2036"));
    clear_recordings();
    const auto back = std::chrono::steady_clock::now();
    send_key(f, WXK_PAGEDOWN);
    ASSERT_TRUE(wait_for_text("Tuesday, January 06, 2037"));
    EXPECT_LT(std::chrono::steady_clock::now() - back, 1500ms);
    EXPECT_EQ(count_spoken("We are currently in 2037."), 1);
    EXPECT_EQ(server.requests_for_year(2037), requests) << "no load within the retry interval";

    // The server answers now; once the interval has passed, the next key asks in the background.
    server.set_public_holidays(2037, R"([{"date": "2037-01-05", "localName": "Epiphany Eve", "types": ["Public"]}])");
    server.release_year(2037);
    ui::settings().failed_year_retry_interval = 0ms;
    clear_recordings();
    send_key(f, WXK_LEFT);
    ASSERT_TRUE(wait_for_text("Monday, January 05, 2037"));
    ASSERT_TRUE(wait_for_text("We are currently in 2037."));
    ASSERT_TRUE(pump_until([&] { return f.holiday_info_text->GetLabel() == "Red Day: Epiphany Eve (Public)"; }));
    send_key(f, WXK_SPACE);
    EXPECT_TRUE(wait_for_text("Red Day: Epiphany Eve (Public)"));
    EXPECT_TRUE(wait_for_sound("view.wav"));
    EXPECT_EQ(server.requests_for_year(2037), requests + 1);
}

// A retry that fails again tells the user nothing new; R still asks at once and says it all.
TEST_F(SilentServerTest, ARetryThatFailsAgainIsSilentAndRAsksAtOnce) {
    CalendarFrame& f = open_frame_at(2038, 12, 31);
    server.hold_year(2039);
    send_key(f, WXK_RIGHT);
    ASSERT_TRUE(wait_for_text("We are currently in 2039.", 15s));
    ASSERT_TRUE(pump_until([&] { return f.holiday_info_text->GetLabel() == NOTHING_SPECIAL; }));
    const int requests = server.requests_for_year(2039);
    ui::settings().failed_year_retry_interval = 0ms;
    clear_recordings();

    send_key(f, WXK_RIGHT);  // answered at once; the retry waits in the background
    ASSERT_TRUE(wait_for_text("Sunday, January 02, 2039"));
    ASSERT_TRUE(pump_until([&] { return server.requests_for_year(2039) == requests + 1; }));
    ASSERT_TRUE(pump_until([&] { return !f.year_data_worker_thread->running(); }, 15s));
    settle();
    EXPECT_EQ(testkit::spoken_texts(), std::vector<std::string>{"Sunday, January 02, 2039"});

    server.set_public_holidays(2039, R"([{"date": "2039-01-02", "localName": "Day Off", "types": ["Public"]}])");
    server.release_year(2039);
    clear_recordings();
    send_key(f, 'R');
    ASSERT_TRUE(wait_for_text("Data refresh attempt complete."));
    EXPECT_TRUE(wait_for_text("Red Day: Day Off (Public)"));
}

}  // namespace
