// A refresh while both servers are out of reach: the year on screen keeps its holidays, now and
// after the calendar starts again.
#include <gtest/gtest.h>

#include "holidays.h"
#include "testkit_wx.h"

using namespace testkit_wx;

namespace {

const char* const NOWHERE = "http://127.0.0.1:9";
const char* const CHRISTMAS = "Red Day: Natal (Public)";

class RefreshOfflineTest : public CalendarFixture {
protected:
    void go_offline() {
        holidays::settings().holiday_api_url = NOWHERE;
        holidays::settings().CUSTOM_DATA_URL_TEMPLATE =
            std::string(NOWHERE) + "/languages/data/{current_country_code}.json";
    }
    // Closes the window and starts again from the cache file, as a new run of the calendar would.
    CalendarFrame& restart_at(int year, int month, int day) {
        frame->Destroy();
        pump();
        frame = nullptr;
        holidays::setup();
        return open_frame_at(year, month, day);
    }
};

TEST_F(RefreshOfflineTest, RWithTheServersDownKeepsTheCachedHolidaysAcrossARestart) {
    server.set_public_holidays(2025, R"([{"date": "2025-12-25", "localName": "Natal", "types": ["Public"]}])");
    CalendarFrame& f = open_frame_at(2025, 12, 25);
    ASSERT_EQ(f.holiday_info_text->GetLabel(), CHRISTMAS);
    go_offline();

    send_key(f, 'R');
    ASSERT_TRUE(wait_for_text("Data refresh attempt complete."));
    ASSERT_TRUE(wait_for_text(CHRISTMAS));
    EXPECT_EQ(count_spoken("Network unavailable or data fetching failed. Using previously cached offline data."), 1);
    EXPECT_EQ(count_spoken("Nothing special on this date."), 0);
    EXPECT_EQ(f.holiday_info_text->GetLabel(), CHRISTMAS);

    CalendarFrame& again = restart_at(2025, 12, 25);
    EXPECT_EQ(again.holiday_info_text->GetLabel(), CHRISTMAS);
    send_key(again, 'R');
    ASSERT_TRUE(wait_for_text("Data refresh attempt complete."));
    ASSERT_TRUE(wait_for_text(CHRISTMAS));
}

}  // namespace
