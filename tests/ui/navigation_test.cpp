// The key map through the real frame: steps, year changes, limits and modifiers.
#include <set>

#include <gtest/gtest.h>

#include "testkit_wx.h"
#include "ui/dates.h"

using namespace testkit_wx;

namespace {

// Texts built with this pattern are compared with the frame's labels, so they must agree to the
// letter, down to the padded day in "March 06".
const char* const DATE_PATTERN = "%A, %B %d, %Y";

// The date library does not check the day here: 30 February would be built without complaint, so
// the cases must name real days.
ui::Date ymd(int y, int m, int d) { return date::year{y} / m / d; }

std::string shown(const ui::Date& d) { return ui::format_date(d, DATE_PATTERN); }

const char* const MARCH_2025 = R"([
  {"date": "2025-03-06", "localName": "Spring Day", "name": "Spring Day", "types": ["Public"]}
])";

}  // namespace

// Sends keys to a live frame and reads back current_date, the labels, and the recorded speech and
// sounds. These can arrive after the key handler returns, so a test first waits for what it
// expects, then calls settle() and compares the whole recording, which also catches anything
// extra. Tests that cross into another year hold that year's answer at the server to look at the
// state in between.
class NavigationTest : public CalendarFixture {};

TEST_F(NavigationTest, RightWithinTheYearSpeaksTheDateAndWritesTheEventSilently) {
    server.set_public_holidays(2025, MARCH_2025);
    CalendarFrame& f = open_frame_at(2025, 3, 5);
    EXPECT_TRUE(send_key(f, WXK_RIGHT).taken_by_char_hook);
    EXPECT_EQ(f.current_date, ymd(2025, 3, 6));
    EXPECT_EQ(f.date_display_text->GetLabel(), "Thursday, March 06, 2025");
    ASSERT_TRUE(wait_for_text("Thursday, March 06, 2025"));
    ASSERT_TRUE(wait_for_sound("move.wav"));
    ASSERT_TRUE(pump_until([&] {
        return f.holiday_info_text->GetLabel() == "Red Day: Spring Day (Public)";
    }));
    settle();
    // The full list is compared after settling, so an event text spoken along with the date would
    // fail here as a second entry.
    EXPECT_EQ(testkit::spoken_texts(), std::vector<std::string>{"Thursday, March 06, 2025"});
    EXPECT_EQ(testkit::played_sounds(), std::vector<std::string>{"move.wav"});
}

TEST_F(NavigationTest, SpaceSpeaksTheEventTextThenTheViewSound) {
    server.set_public_holidays(2025, MARCH_2025);
    CalendarFrame& f = open_frame_at(2025, 3, 6);
    EXPECT_TRUE(send_key(f, WXK_SPACE).taken_by_char_hook);
    ASSERT_TRUE(wait_for_text("Red Day: Spring Day (Public)"));
    ASSERT_TRUE(wait_for_sound("view.wav"));
    settle();
    EXPECT_EQ(testkit::spoken_texts(), std::vector<std::string>{"Red Day: Spring Day (Public)"});
    EXPECT_EQ(testkit::played_sounds(), std::vector<std::string>{"view.wav"});
}

TEST_F(NavigationTest, SpaceOnAPlainDateSpeaksTheEmptyDateText) {
    CalendarFrame& f = open_frame_at(2025, 3, 7);
    // Control is held on purpose: Space acts all the same, unlike the letters in
    // ModifiersActOnNavigationButNotOnLetters.
    send_key(f, WXK_SPACE, wxMOD_CONTROL);
    ASSERT_TRUE(wait_for_text("Nothing special on this date."));
    ASSERT_TRUE(wait_for_sound("view.wav"));
}

TEST_F(NavigationTest, RightOnTheLastDayWaitsForTheNextYear) {
    server.set_public_holidays(2026, R"([{"date": "2026-01-01", "localName": "New Year", "types": ["Public"]}])");
    CalendarFrame& f = open_frame_at(2025, 12, 31);
    // Set before the key is sent, so the request for 2026 cannot slip through.
    server.hold_year(2026);
    send_key(f, WXK_RIGHT);
    // The date moves at once, but the label, speech and sound wait until the new year's data is
    // there.
    EXPECT_EQ(f.current_date, ymd(2026, 1, 1));
    settle();
    EXPECT_TRUE(testkit::spoken_texts().empty());
    EXPECT_TRUE(testkit::played_sounds().empty());
    EXPECT_EQ(f.date_display_text->GetLabel(), shown(ymd(2025, 12, 31)));

    server.release_year(2026);
    ASSERT_TRUE(wait_for_text("Thursday, January 01, 2026"));
    ASSERT_TRUE(wait_for_sound("move.wav"));
    EXPECT_TRUE(wait_for_text("We are currently in 2026."));
    EXPECT_EQ(f.current_year_of_data, 2026);
    EXPECT_EQ(f.date_display_text->GetLabel(), "Thursday, January 01, 2026");
    // The new date's event text is written, not spoken.
    ASSERT_TRUE(pump_until([&] { return f.holiday_info_text->GetLabel() == "Red Day: New Year (Public)"; }));
    settle();
    const std::vector<std::string> spoken = testkit::spoken_texts();
    // The announcement and the date may be spoken in either order. A multiset ignores the order
    // yet still counts a text spoken twice.
    EXPECT_EQ(std::multiset<std::string>(spoken.begin(), spoken.end()),
              (std::multiset<std::string>{"We are currently in 2026.", "Thursday, January 01, 2026"}));
    EXPECT_EQ(testkit::played_sounds(), std::vector<std::string>{"move.wav"});
}

TEST_F(NavigationTest, AYearOvertakenByAMoveBackIsDiscarded) {
    CalendarFrame& f = open_frame_at(2025, 12, 31);
    server.hold_year(2026);
    send_key(f, WXK_RIGHT);
    // The load of 2026 must be under way before the move back, or there would be no overtaken
    // result to discard.
    ASSERT_TRUE(pump_until([&] { return server.requests_for_year(2026) > 0; }));
    // Steps back from 1 January 2026, which is already the current date although its year is still
    // held.
    send_key(f, WXK_LEFT);
    ASSERT_TRUE(wait_for_text("We are currently in 2025."));
    ASSERT_TRUE(wait_for_text(shown(ymd(2025, 12, 31))));
    server.release_year(2026);
    // The log line proves that the late result arrived and was dropped. Without it, the zero
    // counts below could pass merely because nothing had come in yet.
    ASSERT_TRUE(wait_for_log("Data for year 2026 loaded, but view is now for a different year "
                             "(2025). Discarding."));
    settle();
    EXPECT_EQ(f.current_year_of_data, 2025);
    EXPECT_EQ(count_spoken("We are currently in 2026."), 0);
    EXPECT_EQ(count_spoken("Thursday, January 01, 2026"), 0);
}

// With from as the current date, sending key must leave to as the current date.
struct StepCase {
    ui::Date from;
    int key;
    ui::Date to;
};

TEST_F(NavigationTest, MonthAndYearStepsClampTheDay) {
    // A missing day becomes the last day of the target month: 31 January goes Down to 28 February,
    // and 29 February 2024 goes to 28 February 2025. The lost day is not remembered, as the second
    // case shows: 28 February goes on to 28 March, not to the 31st.
    const StepCase cases[] = {
        {ymd(2025, 1, 31), WXK_DOWN, ymd(2025, 2, 28)},
        {ymd(2025, 2, 28), WXK_DOWN, ymd(2025, 3, 28)},
        {ymd(2024, 3, 31), WXK_UP, ymd(2024, 2, 29)},
        {ymd(2024, 2, 29), WXK_PAGEDOWN, ymd(2025, 2, 28)},
        {ymd(2024, 2, 29), WXK_PAGEUP, ymd(2023, 2, 28)},
        {ymd(2025, 1, 15), WXK_UP, ymd(2024, 12, 15)},
        {ymd(2025, 12, 31), WXK_DOWN, ymd(2026, 1, 31)},
        {ymd(2025, 3, 1), WXK_LEFT, ymd(2025, 2, 28)},
    };
    CalendarFrame& f = open_frame();
    for (const StepCase& c : cases) {
        // Set directly, without loading the year or updating the labels, so only current_date is
        // compared, straight after the key.
        f.current_date = c.from;
        send_key(f, c.key);
        EXPECT_EQ(f.current_date, c.to) << ui::iso_date(c.from) << " key " << c.key;
    }
}

TEST_F(NavigationTest, StepsBeyondYearOneAndYear9999ChangeNothing) {
    // A step past the limits is refused as a whole, not cut short: Down on 15 December 9999 would
    // need the year 10000, so the date stays on the 15th and does not jump to the 31st.
    const StepCase cases[] = {
        {ymd(9999, 12, 31), WXK_RIGHT, ymd(9999, 12, 31)},
        {ymd(9999, 12, 15), WXK_DOWN, ymd(9999, 12, 15)},
        {ymd(9999, 6, 15), WXK_PAGEDOWN, ymd(9999, 6, 15)},
        {ymd(1, 1, 1), WXK_LEFT, ymd(1, 1, 1)},
        {ymd(1, 1, 20), WXK_UP, ymd(1, 1, 20)},
        {ymd(1, 12, 31), WXK_PAGEUP, ymd(1, 12, 31)},
    };
    for (const StepCase& c : cases) {
        // Each case gets its own window opened on the starting date, so the label already matches
        // it and any change comes from the key.
        open_frame_at(ui::year_of(c.from), static_cast<unsigned>(c.from.month()),
                      static_cast<unsigned>(c.from.day()));
        const wxString before = frame->date_display_text->GetLabel();
        EXPECT_TRUE(send_key(*frame, c.key).taken_by_char_hook);
        // Nothing is expected, so there is nothing to wait for. The pause gives an unwanted text
        // or sound time to turn up.
        settle(80ms);
        EXPECT_EQ(frame->current_date, c.to) << ui::iso_date(c.from) << " key " << c.key;
        EXPECT_EQ(frame->date_display_text->GetLabel(), before);
        EXPECT_TRUE(testkit::spoken_texts().empty());
        EXPECT_TRUE(testkit::played_sounds().empty());
        frame->Destroy();
        pump();
    }
    // In the loop the next open_frame_at replaces the pointer. After the last case it would still
    // point to a deleted window.
    frame = nullptr;
}

TEST_F(NavigationTest, TheFirstAndLastDaysAreReachableAndShownWithFourDigitYears) {
    CalendarFrame& f = open_frame_at(9999, 12, 30);
    send_key(f, WXK_RIGHT);
    ASSERT_TRUE(wait_for_text("Friday, December 31, 9999"));
    // One day after the first possible date, so that the step back lands exactly on the limit.
    show_date(1, 1, 2);
    send_key(f, WXK_LEFT);
    EXPECT_EQ(f.current_date, ymd(1, 1, 1));
    ASSERT_TRUE(wait_for_text("Monday, January 01, 0001"));
    // C libraries differ in whether %Y pads small years, so the four digits are checked here and
    // for 0999.
    EXPECT_EQ(f.date_display_text->GetLabel(), "Monday, January 01, 0001");
    show_date(999, 7, 4);
    EXPECT_EQ(f.date_display_text->GetLabel(), "Thursday, July 04, 0999");
}

TEST_F(NavigationTest, ModifiersActOnNavigationButNotOnLetters) {
    CalendarFrame& f = open_frame_at(2025, 3, 5);
    const KeyResult ctrl_right = send_key(f, WXK_RIGHT, wxMOD_CONTROL);
    EXPECT_TRUE(ctrl_right.taken_by_char_hook);
    EXPECT_EQ(f.current_date, ymd(2025, 3, 6));
    ASSERT_TRUE(wait_for_sound("move.wav"));
    send_key(f, WXK_PAGEDOWN, wxMOD_CONTROL);
    EXPECT_EQ(f.current_date, ymd(2026, 3, 6));
    ASSERT_TRUE(wait_for_text("We are currently in 2026."));
    ASSERT_TRUE(wait_for_text(shown(ymd(2026, 3, 6))));
    // One sound for each of the two moves. Both must be in before the recordings are cleared, or a
    // late one would break the checks for silence below.
    ASSERT_TRUE(pump_until([] { return count_played("move.wav") == 2; }));
    settle();
    clear_recordings();

    struct Passed {
        int key;
        int modifiers;
    };
    // Letters with Control or Alt and keys outside the key map must pass both handlers untouched.
    // The keypad's arrow has a key code of its own, so it does not count as WXK_LEFT.
    const Passed passed_on[] = {{'L', wxMOD_CONTROL}, {'T', wxMOD_ALT}, {'H', wxMOD_CONTROL},
                                {'Q', wxMOD_ALT},     {WXK_TAB, 0},     {'5', 0},
                                {WXK_F5, 0},          {WXK_NUMPAD_LEFT, 0}};
    for (const Passed& p : passed_on) {
        const KeyResult r = send_key(f, p.key, p.modifiers);
        EXPECT_FALSE(r.taken_by_char_hook) << p.key;
        EXPECT_TRUE(r.delivered_to_key_down) << p.key;
        EXPECT_TRUE(r.passed_on_by_key_down) << p.key;
    }
    settle();
    EXPECT_TRUE(testkit::spoken_texts().empty());
    EXPECT_TRUE(testkit::played_sounds().empty());
    EXPECT_EQ(f.current_date, ymd(2026, 3, 6));
    // Q with Alt was among the keys and must not have closed the window.
    EXPECT_TRUE(f.IsShown());
}

TEST_F(NavigationTest, HSpeaksTheKeyHelpWithoutASound) {
    CalendarFrame& f = open_frame();
    // Shift does not turn a letter into a passed-on key, as Control does.
    EXPECT_TRUE(send_key(f, 'H', wxMOD_SHIFT).taken_by_char_hook);
    ASSERT_TRUE(wait_for_text(
        "L:Lang|C:Country|F:Filter|I:History|R:Refresh|T:Time|B:Feedback|U:Update|H:Help|Q:Quit|"
        "Arrows:Nav|Space:Info|Enter:Search"));
    settle();
    EXPECT_TRUE(testkit::played_sounds().empty());
    EXPECT_EQ(f.instructions_display->GetLabel(),
              "L:Lang|C:Country|F:Filter|I:History|R:Refresh|T:Time|B:Feedback|U:Update|H:Help|"
              "Q:Quit|Arrows:Nav|Space:Info|Enter:Search");
}

TEST_F(NavigationTest, AFilteredStepRunningIntoTheEndOfTheCalendarSaysNothing) {
    server.set_public_holidays(9999, R"([{"date": "9999-07-01", "localName": "Filler", "types": ["Public"]}])");
    // An event without a type, which the filter "Custom" still matches. The public holiday on 1
    // July does not match it.
    server.set_custom_document(R"({"specific_date_events": {"9999-07-02": {"name": "Plain", "is_free": false}}})");
    CalendarFrame& f = open_frame_at(9999, 12, 25);
    f.active_filters["selected_event_type"] = "Custom";  // only 2 July carries it
    for (int key : {int(WXK_RIGHT), int(WXK_DOWN)}) {
        EXPECT_TRUE(send_key(f, key).taken_by_char_hook);
        settle(80ms);
        EXPECT_EQ(f.current_date, ymd(9999, 12, 25));
        EXPECT_TRUE(testkit::spoken_texts().empty()) << key;
    }
    // Up finds 2 July with the same filter, so the silence above came from the end of the calendar
    // and not from a filter that matches nothing.
    send_key(f, WXK_UP);
    EXPECT_EQ(f.current_date, ymd(9999, 7, 2));
    EXPECT_TRUE(wait_for_text(shown(ymd(9999, 7, 2))));
}
