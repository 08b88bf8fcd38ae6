// Several public holidays on one date, as real answers have them (two feasts that fall together,
// a national and a regional holiday): each is heard on Space, each one's type finds the date in
// the filter, and all of them come back from the cache file.
#include <gtest/gtest.h>

#include "holidays.h"
#include "testkit_wx.h"

using namespace testkit_wx;

namespace {

struct SharedDateCase {
    std::string name;
    int year;  // each case a year of its own, all on 5 May
    std::string answer;
    std::string space_says;
    std::vector<std::string> types_that_find_it;
};

const std::vector<SharedDateCase>& cases() {
    static const std::vector<SharedDateCase> table = {
        {"two public holidays", 2025,
         R"([{"date": "2025-05-05", "localName": "Children's Day", "types": ["Public"]},
             {"date": "2025-05-05", "localName": "Buddha's Birthday", "types": ["Public"]}])",
         "Red Day: Children's Day (Public); also: Buddha's Birthday (Public)", {"Public"}},
        {"three public holidays", 2026,
         R"([{"date": "2026-05-05", "localName": "First", "types": ["Public"]},
             {"date": "2026-05-05", "localName": "Second", "types": ["Bank"]},
             {"date": "2026-05-05", "localName": "Third", "types": ["School"]}])",
         "Red Day: First (Public); also: Second (Bank)", {"Public", "Bank", "School"}},
        // The custom event of the date comes after the later public holiday.
        {"two public holidays and a custom event", 2027,
         R"([{"date": "2027-05-05", "localName": "First", "types": ["Public"]},
             {"date": "2027-05-05", "localName": "Second", "types": ["Public"]}])",
         "Red Day: First (Public); also: Second (Public)", {"Public", "Ceremony"}},
        // A national holiday listed before a regional one of its date.
        {"holidays of different types", 2028,
         R"([{"date": "2028-05-05", "localName": "National Day", "types": ["Public"]},
             {"date": "2028-05-05", "localName": "Regional Day", "types": ["Optional"]}])",
         "Red Day: National Day (Public); also: Regional Day (Optional)", {"Public", "Optional"}},
    };
    return table;
}

const char* const CUSTOM_DOCUMENT =
    R"({"specific_date_events": {"2027-05-05": {"name": "Parade", "type": "Ceremony", "history": "Since 1990"}}})";

class SharedDateHolidaysTest : public CalendarFixture {
protected:
    // What Space says on the shown date, once it has said it and played its sound (texts keep
    // their order: a late failure text of the year's load comes before it).
    std::string space_says(CalendarFrame& f) {
        clear_recordings();
        send_key(f, WXK_SPACE);
        if (!pump_until([] { return !testkit::spoken_texts().empty() && count_played("view.wav") == 1; })) {
            return "(nothing heard)";
        }
        settle(30ms);
        return testkit::spoken_texts().back();
    }

    bool found_by_type(CalendarFrame& f, const std::string& red_date_status, const std::string& type) {
        f.active_filters = {{"red_date_status", red_date_status}, {"selected_event_type", type}};
        const bool visible = f._is_date_visible_according_to_filters(f.current_date);
        f.active_filters = {{"red_date_status", "all"}, {"selected_event_type", "all"}};
        return visible;
    }

    void expect_every_holiday_heard_and_found(CalendarFrame& f) {
        for (const SharedDateCase& c : cases()) {
            SCOPED_TRACE(c.name);
            show_date(c.year, 5, 5);
            EXPECT_EQ(space_says(f), c.space_says);
            for (const std::string& type : c.types_that_find_it) {
                EXPECT_TRUE(f.all_event_types_for_year.count(type)) << type;
                EXPECT_TRUE(found_by_type(f, "all", type)) << type;
                EXPECT_TRUE(found_by_type(f, "red_only", type)) << type;
            }
            EXPECT_FALSE(found_by_type(f, "all", "Local")) << "a type nobody carries";
        }
    }
};

TEST_F(SharedDateHolidaysTest, EachPublicHolidayOfADateIsHeardFoundAndKeptInTheCacheFile) {
    for (const SharedDateCase& c : cases()) server.set_public_holidays(c.year, c.answer);
    server.set_custom_document(CUSTOM_DOCUMENT);
    CalendarFrame& f = open_frame();
    expect_every_holiday_heard_and_found(f);

    // The history of the date stays the custom event's.
    const auto record = holidays::check_date_is_holiday({2027, 5, 5}, holidays::get_holidays_for_year(2027, "ID"));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->history, "Since 1990");

    // A new run offline has only the cache file: it holds every holiday of those dates.
    frame->Destroy();
    pump();
    frame = nullptr;
    server.set_offline(true);
    holidays::setup();
    CalendarFrame& again = open_frame();
    expect_every_holiday_heard_and_found(again);
}

}  // namespace
