// Offline, the user hears why there is no data once: not before every date, and not once per year
// a filtered step searches through.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "testkit_wx.h"
#include "ui/dates.h"

using namespace testkit_wx;

namespace {

// The custom document fetched at the start stays cached, so an offline year has no public holidays
// and no custom events: one text tells it.
const std::string NOTHING_FOUND = "Main API failed, and no alternative data was found for this attempt.";

// Offline from the start nothing was ever fetched: neither the custom document nor any year.
const std::string DOCUMENT_UNAVAILABLE =
    "Custom event data for language en is unavailable (network error) and not in cache.";
const std::string NOTHING_ANYWHERE =
    "Event data could not be fetched and is not available in any cache for this year and country.";

std::string year_sentence(int year) { return "We are currently in " + std::to_string(year) + "."; }

class OfflineFailuresTest : public CalendarFixture {
protected:
    std::string shown_date() { return ui::format_date(frame->current_date, "%A, %B %d, %Y"); }
};

TEST_F(OfflineFailuresTest, TenRightsSayTheFailureTextsOnceAndTenDates) {
    CalendarFrame& f = open_frame();
    server.set_offline(true);
    f.current_date = date::year{2035} / 3 / 1;  // a year nothing has loaded yet
    std::vector<std::string> dates;
    for (int key = 0; key < 10; ++key) {
        send_key(f, WXK_RIGHT);
        dates.push_back(shown_date());
        // As a user listening: each key's texts are heard before the next key cuts them.
        ASSERT_TRUE(wait_for_text(dates.back())) << testing::PrintToString(testkit::spoken_texts());
        if (key == 0) {
            ASSERT_TRUE(wait_for_text(NOTHING_FOUND));
        }
        settle(30ms);
    }
    settle();
    // The first date's lookup loads the year and tells why it has nothing; no other key does.
    std::vector<std::string> expected = {dates[0], NOTHING_FOUND};
    expected.insert(expected.end(), dates.begin() + 1, dates.end());
    EXPECT_THAT(testkit::spoken_texts(), testing::ElementsAreArray(expected));
    EXPECT_EQ(server.requests_for_year(2035), 1) << "a year whose requests just failed is not fetched by every key";

    // Asked for a refresh, the user hears it all again, in the order it was said.
    clear_recordings();
    send_key(f, 'R');
    ASSERT_TRUE(wait_for_text("Nothing special on this date."));
    settle();
    EXPECT_THAT(testkit::spoken_texts(),
                testing::ElementsAre("Refreshing data for 2035...", NOTHING_FOUND,
                                     "We are currently in 2035.", shown_date(), "Data refresh attempt complete.",
                                     "Nothing special on this date."));
}

TEST_F(OfflineFailuresTest, AFilteredStepThroughThreeEmptyYearsSaysOneSetOfFailureTexts) {
    CalendarFrame& f = open_frame();
    server.set_offline(true);
    f.active_filters = {{"red_date_status", "red_only"}, {"selected_event_type", "all"}};
    f.current_date = date::year{2040} / 6 / 1;
    send_key(f, WXK_RIGHT);
    ASSERT_TRUE(wait_for_text("No further dates match the current filter in this direction."));
    settle();
    EXPECT_THAT(testkit::spoken_texts(),
                testing::ElementsAre(NOTHING_FOUND, "No further dates match the current filter in this direction."));
    // The search still loads each year it passes through, once.
    for (int year = 2040; year <= 2042; ++year) EXPECT_EQ(server.requests_for_year(year), 1) << year;
}

// The custom document is the same for every year: its failure is said once, while each new year
// still tells its own, and every date is heard. A refresh says both again.
TEST_F(OfflineFailuresTest, OfflineFromTheStartTheDocumentsFailureIsSaidOnceAndEachYearsOwnOnce) {
    server.set_offline(true);
    frame = new CalendarFrame(nullptr, "Velkaro 1.0.0-Beta.3");
    ASSERT_TRUE(pump_until([&] { return frame->current_year_of_data.has_value(); }));
    const int first_year = *frame->current_year_of_data;
    ASSERT_TRUE(wait_for_text(year_sentence(first_year)));
    settle(30ms);
    std::vector<std::string> expected = {DOCUMENT_UNAVAILABLE, NOTHING_ANYWHERE, year_sentence(first_year)};
    for (int year = first_year + 1; year <= first_year + 3; ++year) {
        send_key(*frame, WXK_PAGEDOWN);
        const std::string date = shown_date();
        ASSERT_TRUE(wait_for_text(date)) << testing::PrintToString(testkit::spoken_texts());
        settle(30ms);
        expected.insert(expected.end(), {NOTHING_ANYWHERE, year_sentence(year), date});
    }
    settle();
    EXPECT_THAT(testkit::spoken_texts(), testing::ElementsAreArray(expected));

    clear_recordings();
    send_key(*frame, 'R');
    ASSERT_TRUE(wait_for_text("Data refresh attempt complete."));
    settle();
    EXPECT_THAT(testkit::spoken_texts(),
                testing::ElementsAre("Refreshing data for " + std::to_string(first_year + 3) + "...",
                                     DOCUMENT_UNAVAILABLE, NOTHING_ANYWHERE, year_sentence(first_year + 3),
                                     shown_date(), "Data refresh attempt complete.",
                                     "Nothing special on this date."));
}

}  // namespace
