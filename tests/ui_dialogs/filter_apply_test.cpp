// Applying a new filter: the status text, what is heard, and the move off a hidden date.
#include <gtest/gtest.h>
#include <wx/radiobox.h>

#include "config.h"
#include "dialogs_fixture.h"
#include "modal_script.h"
#include "ui/FilterDialog.h"

using namespace dialogs_test;
using namespace testkit_wx;

namespace {

const char* const APPLIED = "Filters applied.";
// Expected when the date on show fails the new filter. NO_MATCH is expected on top of it when
// neither direction has a match.
const char* const HIDDEN = "Current date is now hidden by filter. Finding nearest visible date...";
const char* const NO_MATCH =
    "No dates nearby match the new filter. Current view may not reflect a filter match until "
    "navigated.";

// The "(Public)" part is the type that public_holidays_json gives each holiday, so this fits
// served holidays, as in "Red Day: Red A (Public)".
std::string red_day_text(const std::string& name) { return "Red Day: " + name + " (Public)"; }

}  // namespace

class FilterApplyTest : public DialogsTest {
protected:
    // Opens the dialog with F and applies "Red Dates Only".
    void apply_red_dates_only() {
        // Queued before the key is sent: the dialog is modal, so its answer must be ready when it
        // opens.
        script.then([](wxDialog& d) {
            auto& dlg = dynamic_cast<FilterDialog&>(d);
            // Item 0 is "All Dates", item 1 "Red Dates Only". SetSelection sends no event, so
            // Apply has to read the group itself.
            dlg.rb_red_date_status->SetSelection(1);
            click(*dlg.apply_button);
        });
        send_key(*frame, 'F');
    }
    ModalScript script;
};

// Apply with nothing changed gives the all/all filter, which is announced as a reset and not as an
// application. The date and its event text are still announced, as after a real change.
TEST_F(FilterApplyTest, DefaultFilterAppliedSaysFiltersReset) {
    serve(2030, {{"2030-03-10", "Red A"}});
    open_frame_at(2030, 3, 10);
    script.then([](wxDialog& d) { click(*dynamic_cast<FilterDialog&>(d).apply_button); });
    send_key(*frame, 'F');
    ASSERT_TRUE(wait_for_text(red_day_text("Red A")));
    // Three sounds are due, info.wav twice and move.wav once. The wait ends at the third, and
    // settle then leaves time for an unwanted fourth to spoil the exact counts below.
    ASSERT_TRUE(pump_until([] { return testkit::played_sounds().size() >= 3; }));
    settle();
    EXPECT_EQ(frame->filter_status_text->GetLabel(), "None");
    EXPECT_EQ(count_spoken("Filters reset."), 1);
    EXPECT_EQ(count_spoken(long_date(ymd(2030, 3, 10))), 1);
    EXPECT_EQ(count_spoken(APPLIED), 0);
    EXPECT_EQ(count_played("info.wav"), 2);  // the reset, then the event text
    EXPECT_EQ(count_played("move.wav"), 1);
    EXPECT_EQ(count_played("button.wav"), 0);
    EXPECT_EQ(wxWindow::FindFocus(), frame->panel);
}

// The search looks ahead first and turns back when that finds nothing, so direction goes before
// distance: from 13 March, 2 April (20 days ahead) beats 10 March (3 days back). 34 days are
// reached either way, and ahead that limit is exact: from 1 March, 4 April is found and 5 April is
// not.
TEST_F(FilterApplyTest, RedDatesOnlyMovesToTheNearestRedDate) {
    struct Case {
        const char* name;
        ui::Date shown;
        std::vector<Holiday> reds;
        ui::Date expected;
        const char* found_name;  // null: nothing found, the hidden date stays
    };
    const std::vector<Case> cases = {
        {"a red date is shown", ymd(2031, 3, 10), {{"2031-03-10", "Red A"}}, ymd(2031, 3, 10),
         "Red A"},
        {"the next red date 10 days ahead", ymd(2032, 3, 1), {{"2032-03-11", "Red B"}},
         ymd(2032, 3, 11), "Red B"},
        {"3 days back and 20 ahead: forward wins", ymd(2033, 3, 13),
         {{"2033-03-10", "Back"}, {"2033-04-02", "Ahead"}}, ymd(2033, 4, 2), "Ahead"},
        {"34 days ahead is still found", ymd(2034, 3, 1), {{"2034-04-04", "Far"}},
         ymd(2034, 4, 4), "Far"},
        {"34 days back is found after the forward search", ymd(2036, 5, 1),
         {{"2036-03-28", "Behind"}}, ymd(2036, 3, 28), "Behind"},
        {"35 days ahead is too far", ymd(2035, 3, 1), {{"2035-04-05", "Too far"}},
         ymd(2035, 3, 1), nullptr},
    };
    open_frame();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int year = ui::year_of(c.shown);
        serve(year, c.reds);
        set_filter("all", "all");
        show(c.shown);
        apply_red_dates_only();
        const bool found = c.found_name != nullptr;
        const std::string event_text =
            found ? red_day_text(c.found_name) : "Nothing special on this date.";
        ASSERT_TRUE(wait_for_text(event_text));
        settle();
        EXPECT_EQ(frame->current_date, c.expected);
        EXPECT_EQ(frame->filter_status_text->GetLabel(), "Red Dates Only");
        EXPECT_EQ(count_spoken(APPLIED), 1);
        EXPECT_EQ(count_played("button.wav"), 1);
        // Reads as (shown == expected && found) ? 0 : 1. A shown red date is not hidden, giving 0;
        // in "35 days ahead" shown and expected are equal too, but nothing was found, so the text
        // is due once.
        EXPECT_EQ(count_spoken(HIDDEN), c.shown == c.expected && found ? 0 : 1);
        EXPECT_EQ(count_spoken(NO_MATCH), found ? 0 : 1);
        EXPECT_EQ(count_spoken(long_date(c.expected)), 1);
        EXPECT_EQ(frame->date_display_text->GetLabel(), long_date(c.expected));
        // The counts are exact, so nothing heard in this case may reach the next.
        clear_recordings();
    }
}

// 3 January is 14 days ahead of 20 December, within reach of the search, which has to load 2038 to
// see it. The filler lies 172 days back and cannot be picked. Unlike a step with an arrow key,
// this move does not announce the new year.
TEST_F(FilterApplyTest, ANearbyDateInTheNextYearIsShownWithoutAYearAnnouncement) {
    serve(2037, {{"2037-07-01", "Filler"}});
    serve(2038, {{"2038-01-03", "New Year Red"}});
    open_frame_at(2037, 12, 20);
    apply_red_dates_only();
    ASSERT_TRUE(wait_for_text(red_day_text("New Year Red")));
    settle();
    EXPECT_EQ(frame->current_date, ymd(2038, 1, 3));
    EXPECT_EQ(frame->current_year_of_data, 2038);
    EXPECT_EQ(count_spoken("We are currently in 2038."), 0);
}

// No date follows 31 December 9999, so the forward search has nothing to examine and the one going
// back finds 1 December, 30 days away.
TEST_F(FilterApplyTest, AtTheEndOfTheCalendarTheSearchTurnsBack) {
    serve(9999, {{"9999-12-01", "Last Red"}});
    open_frame_at(9999, 12, 31);
    apply_red_dates_only();
    ASSERT_TRUE(wait_for_text(red_day_text("Last Red")));
    EXPECT_EQ(frame->current_date, ymd(9999, 12, 1));
}

TEST_F(FilterApplyTest, FWhileTheShownYearIsLoadingOpensNothing) {
    serve(2039, {{"2039-01-02", "Red"}});
    open_frame_at(2038, 12, 31);
    // Held before the key is sent, or the year could arrive before F is pressed.
    server.hold_year(2039);
    send_key(*frame, WXK_RIGHT);  // the loader for 2039 now waits on the server
    send_key(*frame, 'F');
    settle();
    EXPECT_TRUE(script.titles().empty());
    EXPECT_TRUE(testkit::spoken_texts().empty());
    server.release_year(2039);
    ASSERT_TRUE(wait_for_text("We are currently in 2039."));
    settle();
    EXPECT_TRUE(script.titles().empty()) << "the dropped request must not open the dialog later";
}

// An empty type list makes F fetch the year before it opens the dialog. The holiday is served only
// after the window has loaded, so "Public" among the entries proves the second fetch.
TEST_F(FilterApplyTest, FOnAYearWithoutTypesFetchesItAgainFirst) {
    open_frame_at(2040, 5, 5);  // nothing served: the year is loaded but empty
    ASSERT_TRUE(frame->all_event_types_for_year.empty());
    serve(2040, {{"2040-05-06", "Arrived"}});
    std::vector<std::string> offered;
    script.then([&](wxDialog& d) {
        auto& dlg = dynamic_cast<FilterDialog&>(d);
        for (unsigned i = 0; i < dlg.choice_event_type->GetCount(); ++i) {
            offered.push_back(dlg.choice_event_type->GetString(i).utf8_string());
        }
        click(*dlg.close_button);
    });
    send_key(*frame, 'F');
    EXPECT_TRUE(script.titles().empty()) << "the dialog waits for the year";
    ASSERT_TRUE(pump_until([&] { return !script.titles().empty(); }));
    EXPECT_GE(spoken_index("We are currently in 2040."), 0);
    EXPECT_EQ(offered, (std::vector<std::string>{"All Types", "All Events", "Public"}));
}

TEST_F(FilterApplyTest, StatusTextDescribesTheFilter) {
    struct Row {
        const char* red;
        const char* type;
        const char* english;
        const char* indonesian_key;  // a piece that must not stay English in Indonesian
    };
    const Row rows[] = {
        {"all", "all", "None", "None"},
        {"red_only", "all", "Red Dates Only", "Red Dates Only"},
        {"all", "all_events", "All Events", "All Events"},
        {"all", "Public", "Type: Public", "Type:"},
        {"red_only", "all_events", "Red Dates Only; All Events", "Red Dates Only"},
        {"red_only", "Public", "Red Dates Only; Type: Public", "Type:"},
    };
    open_frame();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.english);
        set_filter(row.red, row.type);
        EXPECT_EQ(frame->_get_filter_status_display_string(), row.english);
    }
    config::set_global_language("id");
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string("id: ") + row.english);
        set_filter(row.red, row.type);
        const std::string text = frame->_get_filter_status_display_string();
        EXPECT_EQ(text.find(row.indonesian_key), std::string::npos) << text;
        if (std::string(row.type) == "Public") {
            EXPECT_NE(text.find("Public"), std::string::npos) << "the type text stays as it is";
        }
        // Only a filter with both halves set has a separator: red_only with type all is a single
        // phrase.
        if (std::string(row.red) == "red_only" && std::string(row.type) != "all") {
            EXPECT_NE(text.find("; "), std::string::npos) << "the separator stays as it is";
        }
    }
}

TEST_F(FilterApplyTest, ARefreshMovesOffADateTheFilterHides) {
    serve(2053, {{"2053-06-12", "Red C"}});
    open_frame_at(2053, 6, 1);
    // Writes the filter without applying it, so 1 June stays on show until the refresh finds it
    // hidden and moves 11 days on.
    set_filter("red_only", "all");
    send_key(*frame, 'R');
    ASSERT_TRUE(wait_for_text("Data refresh attempt complete."));
    ASSERT_TRUE(wait_for_text(red_day_text("Red C")));
    EXPECT_EQ(frame->current_date, ymd(2053, 6, 12));
    EXPECT_EQ(count_spoken(HIDDEN), 0) << "a refresh moves silently";
}
