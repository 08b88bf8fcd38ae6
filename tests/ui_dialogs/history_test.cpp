// The event history command (key I): the dialog with the history text, or why there is none.
#include <gtest/gtest.h>
#include <wx/textctrl.h>

#include "dialogs_fixture.h"
#include "modal_script.h"
#include "ui/HistoryDialog.h"

using namespace dialogs_test;
using namespace testkit_wx;

// press_i queues a handler that copies the state of the dialog into the members below and then
// closes it with the function it was given. The copies are needed because the assertions run after
// the dialog is gone.
class HistoryTest : public DialogsTest {
protected:
    // Presses I; answers the history dialog, if one opens, with `end` after noting its text.
    void press_i(std::function<void(HistoryDialog&)> end = nullptr) {
        // Without a closing function no handler is queued, which suits the tests that expect no
        // dialog at all.
        if (end) {
            // The closing function is captured by value, since the script keeps the handler beyond
            // this block.
            script.then([this, end](wxDialog& d) {
                // A cast to a reference throws for any other dialog, so the lines below need no
                // null check.
                auto& dlg = dynamic_cast<HistoryDialog&>(d);
                shown_text = dlg.history_display->GetValue().utf8_string();
                read_only = !dlg.history_display->IsEditable();
                multi_line = dlg.history_display->IsMultiLine();
                resizable = dlg.HasFlag(wxRESIZE_BORDER);
                focus_on_text = wxWindow::FindFocus() == dlg.history_display;
                // Copied before the dialog closes, which separates the opening sound from the one
                // that closing adds.
                sounds_before_close = testkit::played_sounds();
                end(dlg);
            });
        }
        send_key(*frame, 'I');
    }
    static void close_by_escape(HistoryDialog& d) { EXPECT_TRUE(press_key(*d.history_display, WXK_ESCAPE)); }
    static void close_by_button(HistoryDialog& d) {
        // The button is looked for among the children of the dialog's first child. Checking the
        // label makes sure that the button found is the one meant.
        for (wxWindow* child : d.GetChildren().front()->GetChildren()) {
            if (auto* button = dynamic_cast<wxButton*>(child)) {
                EXPECT_EQ(button->GetLabel(), "&Close");
                click(*button);
                return;
            }
        }
        ADD_FAILURE() << "no Close button";
    }

    ModalScript script;
    std::string shown_text;
    // The flags start as false, so a dialog that never opened cannot meet the expectations of
    // true.
    bool read_only = false;
    bool multi_line = false;
    bool resizable = false;
    bool focus_on_text = false;
    std::vector<std::string> sounds_before_close;
};

TEST_F(HistoryTest, WithoutAHistoryItSaysWhy) {
    struct Case {
        const char* name;
        ui::Date shown;
        std::string history;  // of the custom event on the 10th
        const char* spoken;
    };
    // The first two cases show different days of 2030 but use the same document. The third needs
    // another history and takes another year, so that its document is loaded.
    const Case cases[] = {
        {"no event on the date", ymd(2030, 4, 11), "", "No event on this date to show history for."},
        {"an empty history", ymd(2030, 4, 10), "", "Nothing to display yet for this event's history."},
        {"a history of blanks and line breaks", ymd(2031, 4, 10), "  \n\t \r\n ",
         "Nothing to display yet for this event's history."},
    };
    open_frame();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The event stays on the 10th even when the 11th is shown, which is how the first case
        // gets a date without an event.
        const std::string day = ui::iso_date(ymd(ui::year_of(c.shown), 4, 10));
        server.set_custom_document(custom_document_json({{day, "Fair", "Observance", false, c.history}}));
        show(c.shown);
        press_i();
        ASSERT_TRUE(wait_for_text(c.spoken));
        ASSERT_TRUE(wait_for_sound("info.wav"));
        // Waits for anything still on its way, so the exact lists below also rule out a second
        // text or sound.
        settle();
        EXPECT_EQ(testkit::spoken_texts(), std::vector<std::string>{c.spoken});
        EXPECT_EQ(testkit::played_sounds(), std::vector<std::string>{"info.wav"});
        EXPECT_TRUE(script.titles().empty());
        EXPECT_EQ(wxWindow::FindFocus(), frame->panel);
        clear_recordings();
    }
}

TEST_F(HistoryTest, AHistoryIsShownTrimmedInAReadOnlyDialog) {
    // Blanks and line breaks at both ends must go, while the empty line between the two sentences
    // must stay.
    server.set_custom_document(custom_document_json(
        {{"2030-05-20", "Founding", "Observance", false, "\n\n  Built in 1850.\n\nRebuilt 1901.  \n\n"}}));
    open_frame_at(2030, 5, 20);
    press_i(close_by_button);
    ASSERT_EQ(script.titles(), std::vector<std::string>{"History for: Founding"});
    EXPECT_EQ(shown_text, "Built in 1850.\n\nRebuilt 1901.");
    EXPECT_TRUE(read_only);
    EXPECT_TRUE(multi_line);
    EXPECT_TRUE(resizable);
    EXPECT_TRUE(focus_on_text);
    EXPECT_EQ(sounds_before_close, std::vector<std::string>{"history.wav"})
        << "history.wav plays before the dialog opens";
    // The closing sound arrives after the key has returned. The wait ends at two sounds, and
    // settle then leaves time for an unwanted third.
    ASSERT_TRUE(pump_until([] { return testkit::played_sounds().size() >= 2; }));
    settle();
    EXPECT_EQ(testkit::played_sounds(), (std::vector<std::string>{"history.wav", "button.wav"}));
    EXPECT_TRUE(testkit::spoken_texts().empty());
    EXPECT_EQ(wxWindow::FindFocus(), frame->panel);
}

TEST_F(HistoryTest, EscapeClosesLikeTheButtonAndOtherKeysPassOn) {
    server.set_custom_document(custom_document_json({{"2030-05-20", "Founding", "Observance", false, "Old."}}));
    open_frame_at(2030, 5, 20);
    bool tab_taken = true;
    press_i([&](HistoryDialog& d) {
        // Tab is tried first, while the dialog is open. It must neither be taken nor close the
        // dialog, so that Escape still has something to end.
        tab_taken = press_key(*d.history_display, WXK_TAB);
        EXPECT_FALSE(dialog_ended(d));
        close_by_escape(d);
    });
    EXPECT_FALSE(tab_taken);
    EXPECT_EQ(script.titles().size(), 1u);
    EXPECT_TRUE(wait_for_sound("button.wav"));
    EXPECT_EQ(wxWindow::FindFocus(), frame->panel);
}

TEST_F(HistoryTest, MissingYearDataIsToldAndFetchedOnceMoreInTheBackground) {
    open_frame_at(2032, 6, 1);  // nothing served: every fetch of the year brings an empty list
    // Includes the requests made by opening, so only those caused by the key are compared below.
    const int requests = server.requests_for_year(2032);
    press_i();
    ASSERT_TRUE(wait_for_text("Event data for this year is not yet available. Please try again shortly."));
    EXPECT_TRUE(wait_for_sound("error.wav"));
    EXPECT_EQ(wxWindow::FindFocus(), frame->panel);
    // The background load installs the year and announces the date's events; no dialog follows.
    ASSERT_TRUE(wait_for_text("We are currently in 2032."));
    ASSERT_TRUE(wait_for_text("Nothing special on this date."));
    settle();
    EXPECT_GE(server.requests_for_year(2032), requests + 2) << "the synchronous try and one more";
    EXPECT_TRUE(script.titles().empty());
    // The date is spoken once, by the background load. The key itself gives only the message that
    // the data is missing.
    EXPECT_EQ(count_spoken(long_date(ymd(2032, 6, 1))), 1);
}

TEST_F(HistoryTest, MissingYearDataWhileALoaderRunsStartsNoSecondLoad) {
    open_frame_at(2034, 6, 1);  // nothing served: the year is loaded but empty
    // A loader of another year is still on its way: the command leaves it alone.
    server.hold_next_request(2035);
    frame->_load_data_for_current_year_threaded(2035);
    // The request must have reached the server first, which shows that the loader is really
    // waiting for its answer.
    ASSERT_TRUE(pump_until([&] { return server.requests_for_year(2035) > 0; }));
    // Keeping the pointer lets the test compare identity later: a new loader would be a different
    // object, even for the same year.
    const std::shared_ptr<ui::Worker> loader = frame->year_data_worker_thread;
    ASSERT_TRUE(loader && loader->running());
    press_i();
    ASSERT_TRUE(wait_for_text("Event data for this year is not yet available. Please try again shortly."));
    EXPECT_TRUE(wait_for_sound("error.wav"));
    EXPECT_EQ(frame->year_data_worker_thread, loader) << "no second loader while one runs";
    EXPECT_EQ(frame->target_year_for_worker, 2035);
    EXPECT_EQ(wxWindow::FindFocus(), frame->panel);
    // Lets the held loader finish, so that anything it would announce is out before the last
    // checks.
    server.release_year(2035);
    settle();
    EXPECT_EQ(count_spoken(long_date(ymd(2034, 6, 1))), 0) << "no late announcement was asked for";
    EXPECT_TRUE(script.titles().empty());
}

TEST_F(HistoryTest, APublicHolidayShowsTheHistoryOfTheCustomEventOnItsDate) {
    struct Case {
        const char* name;
        int day;
        // Written as raw JSON so that one case can leave the name out altogether. The date in it
        // must agree with the day above, as the custom event is placed on that day.
        std::string public_json;
        const char* title;
    };
    const Case cases[] = {
        {"under the holiday's name", 17,
         R"([{"date": "2030-08-17", "localName": "Independence Day", "types": ["Public"]}])",
         "History for: Independence Day"},
        {"a holiday sent without a name takes the custom event's", 18,
         R"([{"date": "2030-08-18", "types": ["Public"]}])", "History for: Flag ceremony"},
    };
    open_frame();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.set_public_holidays(2030, c.public_json);
        server.set_custom_document(custom_document_json(
            {{"2030-08-" + std::to_string(c.day), "Flag ceremony", "Observance", false, "First held in 1946."}}));
        frame->current_year_of_data.reset();  // the next load fetches the new answer
        show(ymd(2030, 8, c.day));
        press_i(close_by_escape);
        // Titles add up over the cases, so the last one belongs to this case.
        ASSERT_EQ(script.titles().back(), c.title);
        // The history is the custom event's in both cases, even where the title names the public
        // holiday.
        EXPECT_EQ(shown_text, "First held in 1946.");
        settle(50ms);
    }
}
