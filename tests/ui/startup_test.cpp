// The window as it comes up: layout, the first year and what is heard.
#include <gtest/gtest.h>

#include "testkit_wx.h"
#include "ui/dates.h"

using namespace testkit_wx;

// Creates the frame directly while the server holds back the current year, so that the window can
// be examined both before and after its first data arrives. The tests run on today's date, so
// expected texts are computed and not written out.
class StartupTest : public CalendarFixture {};

TEST_F(StartupTest, FirstYearIsAnnouncedAndTheDateWrittenSilently) {
    const int year = ui::year_of(ui::today_local());
    server.hold_year(year);
    frame = new CalendarFrame(nullptr, "Velkaro 1.0.0-Beta.3");
    // Gives the frame time to write something too early. The labels must still be empty after it.
    settle(100ms);
    EXPECT_EQ(frame->date_display_text->GetLabel(), "");
    EXPECT_EQ(frame->holiday_info_text->GetLabel(), "");
    EXPECT_EQ(frame->filter_status_text->GetLabel(), "None");
    EXPECT_EQ(frame->target_year_for_worker, year);
    // The year is already requested, but no data is installed yet.
    EXPECT_FALSE(frame->current_year_of_data.has_value());

    server.release_year(year);
    const std::string sentence = "We are currently in " + std::to_string(year) + ".";
    ASSERT_TRUE(wait_for_text(sentence));
    // The event text may come after the announcement, so it is awaited separately before the
    // recordings are compared.
    ASSERT_TRUE(pump_until([&] { return !frame->holiday_info_text->GetLabel().empty(); }));
    settle();
    EXPECT_EQ(frame->date_display_text->GetLabel(),
              ui::format_date(ui::today_local(), "%A, %B %d, %Y"));
    EXPECT_EQ(frame->holiday_info_text->GetLabel(), "Nothing special on this date.");
    EXPECT_EQ(testkit::spoken_texts(), std::vector<std::string>{sentence});
    EXPECT_TRUE(testkit::played_sounds().empty());
    EXPECT_EQ(frame->GetTitle(), "Velkaro 1.0.0-Beta.3");
}

TEST_F(StartupTest, AMoveBeforeTheFirstYearArrivesIsShownAtOnceAndWrittenAgainLater) {
    const ui::Date today = ui::today_local();
    const int year = ui::year_of(today);
    // A day of the same year next to today.
    const ui::Date neighbour = *ui::add_days(today, unsigned(today.day()) > 1 ? -1 : 1);
    // The neighbour is the day before, except on the first of a month, when it is the day after.
    // On 1 January that gives 2 January, so the step never leaves the year.
    const int key = neighbour < today ? WXK_LEFT : WXK_RIGHT;
    // Holds one request, the loader's. The synchronous load started by the key can then get its
    // answer while the loader still waits.
    server.hold_next_request(year);
    frame = new CalendarFrame(nullptr, "Velkaro 1.0.0-Beta.3");
    ASSERT_TRUE(pump_until([&] { return server.requests_for_year(year) == 1; }));
    send_key(*frame, key);
    EXPECT_EQ(frame->date_display_text->GetLabel(), ui::format_date(neighbour, "%A, %B %d, %Y"));
    ASSERT_TRUE(wait_for_text(ui::format_date(neighbour, "%A, %B %d, %Y")));
    EXPECT_TRUE(wait_for_log("Synchronously loading data for year " + std::to_string(year)));
    // The synchronous load does not announce the year. That is left to the loader's result.
    EXPECT_EQ(count_spoken("We are currently in " + std::to_string(year) + "."), 0);
    ASSERT_TRUE(wait_for_sound("move.wav"));
    ASSERT_TRUE(pump_until([&] { return !frame->holiday_info_text->GetLabel().empty(); }));

    // From here on the recordings hold only what the late result causes: one sentence, with
    // neither the date nor the move sound repeated.
    clear_recordings();
    server.release_year(year);
    ASSERT_TRUE(wait_for_text("We are currently in " + std::to_string(year) + "."));
    settle();
    EXPECT_EQ(testkit::spoken_texts().size(), 1u);
    EXPECT_TRUE(testkit::played_sounds().empty());
    EXPECT_EQ(frame->date_display_text->GetLabel(), ui::format_date(neighbour, "%A, %B %d, %Y"));
}
