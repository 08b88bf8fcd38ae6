// The event text of a date: its composition from the lookup record, and when it is written,
// spoken and followed by a sound.
#include <gtest/gtest.h>

#include "testkit_wx.h"
#include "ui/event_text.h"

using namespace testkit_wx;
using holidays::DateLookupRecord;
using holidays::Json;

namespace {

// Name and type are Json and not strings, so that a case can also pass a number or null, as a
// source might send them.
DateLookupRecord record(const std::string& resolution, Json name, Json type, bool red = false) {
    DateLookupRecord r;
    r.resolution_type = resolution;
    r.name = std::move(name);
    r.type = std::move(type);
    r.is_red_day = red;
    return r;
}

// A red public holiday that shares its date with a second event. The first event is fixed; the
// arguments vary just the second one's type and whether it is informational.
DateLookupRecord collision(const std::string& colliding_type, bool informational) {
    DateLookupRecord r = record("nager_with_custom_collision", "Independence Day", "Public", true);
    r.colliding_name = Json("School Event");
    r.colliding_type = Json(colliding_type);
    r.colliding_is_informational = informational;
    return r;
}

// Stands in for the translator, so the expected texts are the English source pieces.
std::string identity(const std::string& text) { return text; }

}  // namespace

TEST(EventText, EveryResolutionReadsAsTheUserExpects) {
    struct Case {
        std::optional<DateLookupRecord> input;
        std::string expected;
    };
    // For nager_only and custom_red_day the resolution alone gives "Red Day", even though these
    // rows leave the red flag false. The flag shows in the rows with an empty resolution: false
    // adds "(Not a public holiday)", true leaves it out. An unknown resolution reads as a plain
    // event too, and a null type drops the brackets altogether.
    const Case cases[] = {
        {record("nager_only", "New Year's Day", "Public"), "Red Day: New Year's Day (Public)"},
        {record("nager_only", "New Year's Day", ""), "Red Day: New Year's Day"},
        {record("custom_red_day", "Founders Day", "Custom"), "Red Day: Founders Day (Custom)"},
        {record("custom_informational", "Founders Day", "Custom"),
         "Info: Founders Day (Custom) - (Not a public holiday)"},
        {collision("Custom", true),
         "Red Day: Independence Day (Public); also: School Event (Custom) - (informational)"},
        {collision("Custom", false), "Red Day: Independence Day (Public); also: School Event (Custom)"},
        {collision("", true), "Red Day: Independence Day (Public); also: School Event  - (informational)"},
        {collision("", false), "Red Day: Independence Day (Public); also: School Event"},
        {record("", "Harvest Day", "Local", false), "Event: Harvest Day (Local) - (Not a public holiday)"},
        {record("", "Harvest Day", "Local", true), "Event: Harvest Day (Local)"},
        {record("something_else", "Harvest Day", "", true), "Event: Harvest Day"},
        // Values of other JSON types are shown as the source sent them.
        {record("nager_only", 42, nullptr), "Red Day: 42"},
        {std::nullopt, "Nothing special on this date."},
    };
    for (const Case& c : cases) {
        // The expected text doubles as the failure message, which tells which row went wrong.
        EXPECT_EQ(ui::compose_event_text(c.input, identity), c.expected) << c.expected;
    }
}

TEST(EventText, EachPieceIsTranslatedAndTheSeparatorsAreNot) {
    // The joining piece "; also: " is a catalogue entry with its punctuation and blanks, so a key
    // without them would not be found. The brackets around a type and the " - " have no entry and
    // must come out unchanged.
    const std::map<std::string, std::string> catalogue = {
        {"Red Day", "Hari Merah"}, {"; also: ", "; juga: "}, {"(informational)", "(informasi)"},
        {"Info", "Info"}, {"(Not a public holiday)", "(Bukan hari libur nasional)"}};
    // A text without an entry comes back as it is, as gettext does, so event names and types pass
    // through.
    auto tr = [&](const std::string& s) {
        auto it = catalogue.find(s);
        return it == catalogue.end() ? s : it->second;
    };
    EXPECT_EQ(ui::compose_event_text(collision("Custom", true), tr),
              "Hari Merah: Independence Day (Public); juga: School Event (Custom) - (informasi)");
    EXPECT_EQ(ui::compose_event_text(record("custom_informational", "Founders Day", "Custom"), tr),
              "Info: Founders Day (Custom) - (Bukan hari libur nasional)");
}

class EventTextWindowTest : public CalendarFixture {};

TEST_F(EventTextWindowTest, AnnouncementFlagAndSoundDecideWhatIsHeard) {
    CalendarFrame& f = open_frame_at(2025, 3, 5);
    const ui::Date shown = f.current_date;
    const DateLookupRecord holiday = record("nager_only", "Spring Day", "Public");

    // A sound is named but the announcement is off: the label changes, and neither speech nor
    // sound may follow.
    f._finalize_holiday_info_update(holiday, shown, false, "view.wav");
    EXPECT_EQ(f.holiday_info_text->GetLabel(), "Red Day: Spring Day (Public)");
    // Silence cannot be waited for as an event, so a fixed span is given in which a stray thread
    // would be heard.
    settle();
    EXPECT_TRUE(testkit::spoken_texts().empty());
    EXPECT_TRUE(testkit::played_sounds().empty());

    // Announced without a sound, once with no name at all and once with a default-constructed one.
    // The check after the settle covers both calls.
    f._finalize_holiday_info_update(std::nullopt, shown, true, std::nullopt);
    ASSERT_TRUE(wait_for_text("Nothing special on this date."));
    f._finalize_holiday_info_update(std::nullopt, shown, true, std::string());
    settle();
    EXPECT_TRUE(testkit::played_sounds().empty());

    // With the sound argument left out, info.wav is played.
    f._finalize_holiday_info_update(holiday, shown, true);
    EXPECT_TRUE(wait_for_text("Red Day: Spring Day (Public)"));
    EXPECT_TRUE(wait_for_sound("info.wav"));
}

TEST_F(EventTextWindowTest, AResultForADateNoLongerShownChangesNothing) {
    CalendarFrame& f = open_frame_at(2025, 3, 5);
    // A marker that no lookup would write, so any overwriting is visible.
    f.holiday_info_text->SetLabel("current text");
    const ui::Date left_behind = date::year{2025} / 3 / 4;
    // Announcement and sound are both requested, so the date, one day before the shown one, is the
    // sole reason for silence.
    f._finalize_holiday_info_update(record("nager_only", "Old Day", "Public"), left_behind, true,
                                    "view.wav");
    settle();
    EXPECT_EQ(f.holiday_info_text->GetLabel(), "current text");
    EXPECT_TRUE(testkit::spoken_texts().empty());
    EXPECT_TRUE(testkit::played_sounds().empty());
}

TEST_F(EventTextWindowTest, AnEmptyLoadedYearIsFetchedOnceByTheLookupAndAgainByTheNextKey) {
    CalendarFrame& f = open_frame_at(2025, 3, 5);
    // The case needs a year that is loaded but has no events, which is different from a year not
    // loaded yet.
    ASSERT_TRUE(f.current_year_full_events->empty());
    // Opening the frame has already made requests, so the checks below count from here.
    const int requests_before = server.requests_for_year(2025);
    send_key(f, WXK_SPACE);
    ASSERT_TRUE(wait_for_text("Nothing special on this date."));
    settle();
    // The synchronous load of the key press; its empty list is the lookup's answer as well.
    EXPECT_EQ(server.requests_for_year(2025), requests_before + 1);
    // This log text would mean that the lookup had made a request of its own on top of the key
    // press's load.
    for (const auto& line : log_lines()) {
        EXPECT_EQ(line.find("Fetching directly"), std::string::npos) << line;
    }

    // The server gains an event while the window still holds the empty list, so the new name
    // appears only if the next key fetches the year again.
    server.set_public_holidays(2025, R"([{"date": "2025-03-06", "localName": "Late Day", "types": ["Public"]}])");
    send_key(f, WXK_RIGHT);
    // Waits on the label, since the text is written after the key press has returned.
    ASSERT_TRUE(pump_until([&] { return f.holiday_info_text->GetLabel() == "Red Day: Late Day (Public)"; }));
    EXPECT_TRUE(wait_for_log(
        "Synchronously loading data for year 2025 for navigation/filter/history check."));
    // One request for each key: with n before, Space makes it n + 1 and the right arrow n + 2.
    EXPECT_EQ(server.requests_for_year(2025), requests_before + 2);
}
