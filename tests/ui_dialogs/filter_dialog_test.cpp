// The filter dialog as the F key opens it over the shown year: its entries, how it shows the
// window's filter, and what Apply, Reset, Close and Escape hand back.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/radiobox.h>
#include <wx/statbox.h>
#include <wx/stockitem.h>

#include "config.h"
#include "dialogs_fixture.h"
#include "modal_script.h"
#include "ui/FilterDialog.h"
#include "ui/filter.h"

using namespace dialogs_test;
using namespace testkit_wx;

namespace {

// The pointer cast gives null for any other kind of dialog, and the throw turns that into an error
// with a name, so callers use the returned reference without a check of their own.
FilterDialog& as_filter(wxDialog& dialog) {
    auto* filter = dynamic_cast<FilterDialog*>(&dialog);
    if (!filter) throw std::runtime_error("not the filter dialog");
    return *filter;
}

// Reads the items from index 0 upwards as UTF-8, so a test compares both the texts and their order
// in one step.
std::vector<std::string> entries(const FilterDialog& dlg) {
    std::vector<std::string> out;
    for (unsigned i = 0; i < dlg.choice_event_type->GetCount(); ++i) {
        out.push_back(dlg.choice_event_type->GetString(i).utf8_string());
    }
    return out;
}

// With nothing selected the toolkit returns an empty text, so a lost selection shows up as a
// mismatch with the expected entry.
std::string selected_entry(const FilterDialog& dlg) {
    return dlg.choice_event_type->GetStringSelection().utf8_string();
}

// Builds a filter with both keys present. Tests compare it as a whole with what the dialog or the
// window holds, so a result that lacks a key does not pass for "all".
ui::EventFilter filter_of(const std::string& red, const std::string& type) {
    return {{"red_date_status", red}, {"selected_event_type", type}};
}

}  // namespace

// A test first queues a handler with script.then and only then sends F. The handler runs while the
// dialog is modal, copies what it sees into locals of the test and must end the dialog itself, or
// the key would not return. The assertions follow once send_key is back.
class FilterDialogTest : public DialogsTest {
protected:
    // A year whose types are Public, Observance, Bank, bank and one literally "All Types".
    void open_year_with_types() {
        // The served holiday accounts for the type Public. The custom document supplies the other
        // four types.
        serve(2030, {{"2030-03-10", "Red A"}});
        // Two traps sit in these types: "Bank" and "bank" differ only in case and must stay two
        // entries, and the type "All Types" has the same text as the first display entry.
        server.set_custom_document(custom_document_json({
            {"2030-03-02", "Info B", "Observance"},
            {"2030-03-03", "Bank day", "Bank", true},
            {"2030-03-04", "Lower bank", "bank"},
            {"2030-03-05", "Confusing", "All Types"},
        }));
        // Opening comes last because the frame loads the year as it opens, and it has to find both
        // sources in place.
        open_frame_at(2030, 3, 10);
    }
    ModalScript script;
};

TEST_F(FilterDialogTest, OffersDisplayEntriesThenTypesInCodePointOrder) {
    open_year_with_types();
    std::vector<std::string> offered;
    // The handler captures locals by reference, which holds because it runs inside the send_key
    // call below.
    script.then([&](wxDialog& d) {
        offered = entries(as_filter(d));
        click(*as_filter(d).close_button);
    });
    send_key(*frame, 'F');
    // An exact list also proves that F opened one dialog and no more.
    ASSERT_EQ(script.titles(), std::vector<std::string>{"Filter Events"});
    // Capital letters sort before small ones by code point, so "bank" follows "Public" although it
    // would stand beside "Bank" in a dictionary. The year has five types but adds four entries,
    // because its own "All Types" is not listed a second time.
    EXPECT_EQ(offered, (std::vector<std::string>{"All Types", "All Events", "Bank", "Observance",
                                                 "Public", "bank"}));
}

TEST_F(FilterDialogTest, ShowsTheWindowFilterAndReadsTheChoiceBack) {
    struct Case {
        const char* name;
        ui::EventFilter start;
        // The position in the radio box: 0 stands for "all", 1 for "red_only".
        int expected_radio;
        std::string expected_entry;
        std::function<void(FilterDialog&)> change;  // what the user does before Apply
        // Expected both from the dialog's GetFilters and in the window after the key returns.
        ui::EventFilter applied;
    };
    const std::vector<Case> cases = {
        {"default, applied unchanged", filter_of("all", "all"), 0, "All Types", nullptr,
         filter_of("all", "all")},
        {"red dates and all events", filter_of("red_only", "all_events"), 1, "All Events", nullptr,
         filter_of("red_only", "all_events")},
        {"a type the year lacks shows as All Types and turns off", filter_of("all", "Harvest"), 0,
         "All Types", nullptr, filter_of("all", "all")},
        {"a chosen type is stored as its text",
         filter_of("all", "all"), 0, "All Types",
         [](FilterDialog& d) {
             // Selecting from code sends no selection event in wxWidgets, so this case passes only
             // if the dialog reads the controls themselves when it hands back its filter.
             d.rb_red_date_status->SetSelection(1);
             d.choice_event_type->SetStringSelection("Public");
         },
         filter_of("red_only", "Public")},
        {"a missing key reads as all", ui::EventFilter{}, 0, "All Types", nullptr,
         filter_of("all", "all")},
        {"Reset then Apply turns the filter off", filter_of("red_only", "Public"), 1, "Public",
         [](FilterDialog& d) { click(*d.reset_button); }, filter_of("all", "all")},
    };
    open_year_with_types();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written straight into the window, so the dialog opens over exactly this filter, whatever
        // the case before it applied.
        frame->active_filters = c.start;
        // No case expects -1 or an empty entry, so a handler that never ran cannot pass.
        int radio = -1;
        std::string entry;
        ui::EventFilter returned;
        script.then([&](wxDialog& d) {
            FilterDialog& dlg = as_filter(d);
            radio = dlg.rb_red_date_status->GetSelection();
            entry = selected_entry(dlg);
            // An empty std::function throws when called, hence the test for the cases that apply
            // the dialog unchanged.
            if (c.change) c.change(dlg);
            click(*dlg.apply_button);
            // Read here, after Apply, because the test has no way to reach the dialog once the
            // handler is over.
            returned = dlg.GetFilters();
        });
        send_key(*frame, 'F');
        EXPECT_EQ(radio, c.expected_radio);
        EXPECT_EQ(entry, c.expected_entry);
        EXPECT_EQ(returned, c.applied);
        EXPECT_EQ(frame->active_filters, c.applied);
        // A handler left in the queue would answer the dialog of the next case instead of this
        // one.
        EXPECT_EQ(script.pending(), 0u);
        settle(50ms);
    }
}

TEST_F(FilterDialogTest, CancelLeavesTheWindowFilterAsItWas) {
    struct Case {
        const char* name;
        std::function<void(FilterDialog&)> end;
    };
    const std::vector<Case> cases = {
        {"Close", [](FilterDialog& d) { click(*d.close_button); }},
        {"Reset then Close",
         [](FilterDialog& d) {
             // The case opened on "red_only" and "Public", so index 0 in both controls below is
             // the work of Reset. The window's filter must not follow, since only Apply hands it
             // over.
             click(*d.reset_button);
             EXPECT_FALSE(dialog_ended(d)) << "Reset must keep the dialog open";
             EXPECT_EQ(d.rb_red_date_status->GetSelection(), 0);
             EXPECT_EQ(d.choice_event_type->GetSelection(), 0);
             click(*d.close_button);
         }},
        {"Escape on the type choice", [](FilterDialog& d) {
             EXPECT_TRUE(press_key(*d.choice_event_type, WXK_ESCAPE));
         }},
        {"Reset then Escape on a button", [](FilterDialog& d) {
             click(*d.reset_button);
             // Sent to the Apply button to show that Escape cancels whichever control has the
             // focus, without setting off that control.
             EXPECT_TRUE(press_key(*d.apply_button, WXK_ESCAPE));
         }},
    };
    open_year_with_types();
    // Both values differ from the defaults, so a cancel that wrongly reset the filter would be
    // noticed.
    const ui::EventFilter before = filter_of("red_only", "Public");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frame->active_filters = before;
        // The filter was assigned directly, so the matching label is set by hand. Any other text
        // afterwards means the cancelled dialog touched it.
        frame->filter_status_text->SetLabel("Red Dates Only; Type: Public");
        clear_recordings();
        script.then([&](wxDialog& d) { c.end(as_filter(d)); });
        send_key(*frame, 'F');
        // Speech and sounds may come late. Without this wait, the checks that nothing was said or
        // played could pass too early.
        settle();
        EXPECT_EQ(frame->active_filters, before);
        EXPECT_EQ(frame->filter_status_text->GetLabel(), "Red Dates Only; Type: Public");
        EXPECT_TRUE(testkit::spoken_texts().empty());
        EXPECT_TRUE(testkit::played_sounds().empty());
        EXPECT_EQ(wxWindow::FindFocus(), frame->panel);
    }
}

TEST_F(FilterDialogTest, OtherKeysPassThroughTheCharHook) {
    open_year_with_types();
    // Both flags start at the opposite of what is expected, so a handler that did not run fails
    // the test.
    bool tab_taken = true;
    bool still_open = false;
    script.then([&](wxDialog& d) {
        FilterDialog& dlg = as_filter(d);
        // False means the hook let the key go on, which the toolkit needs for moving the focus
        // with Tab.
        tab_taken = press_key(*dlg.choice_event_type, WXK_TAB);
        // Noted before the click on Close, which ends the dialog in any case.
        still_open = !dialog_ended(dlg);
        click(*dlg.close_button);
    });
    send_key(*frame, 'F');
    EXPECT_FALSE(tab_taken);
    EXPECT_TRUE(still_open);
}

TEST_F(FilterDialogTest, DisplayEntriesAreRecognisedInTheActiveLanguage) {
    open_year_with_types();
    // The language changes after the frame has opened, so the entries must be translated when the
    // dialog is built.
    config::set_global_language("id");
    ui::EventFilter returned;
    std::vector<std::string> offered;
    script.then([&](wxDialog& d) {
        FilterDialog& dlg = as_filter(d);
        offered = entries(dlg);
        // Chosen by position because the text depends on the language. Index 1 is the all-events
        // entry, and it must come back as the fixed value "all_events", not as its translated
        // text.
        dlg.choice_event_type->SetSelection(1);
        click(*dlg.apply_button);
        returned = dlg.GetFilters();
    });
    send_key(*frame, 'F');
    ASSERT_GE(offered.size(), 2u);
    EXPECT_NE(offered[0], "All Types") << "the Indonesian catalogue was not in force";
    EXPECT_EQ(returned, filter_of("all", "all_events"));
}

TEST_F(FilterDialogTest, AnEmptyEntryListFallsBackToTheTwoDisplayEntries) {
    open_frame();
    // Built directly and never shown, since the empty list is passed straight to the constructor.
    FilterDialog dlg(frame, "Filter Events", filter_of("all", "all_events"), {});
    EXPECT_EQ(entries(dlg), (std::vector<std::string>{"All Types", "All Events"}));
    EXPECT_EQ(selected_entry(dlg), "All Events");
}

namespace {

// The controls in keyboard order, as the screen reader meets them: "box:", "radio:", "choice",
// "button:" followed by their texts.
std::vector<std::string> describe_controls(const FilterDialog& dlg) {
    std::vector<std::string> out;
    // Children are listed in the order of their creation, which is also the default Tab order, so
    // the result shows changes of order as well as of content.
    for (wxWindow* child : dlg.panel->GetChildren()) {
        // A radio box is a kind of static box on Windows: asked first.
        if (auto* radio = dynamic_cast<wxRadioBox*>(child)) {
            std::string text = "radio: [" + radio->GetLabel().utf8_string() + "]";
            for (unsigned i = 0; i < radio->GetCount(); ++i) text += " " + radio->GetString(i).utf8_string();
            out.push_back(text);
        } else if (auto* box = dynamic_cast<wxStaticBox*>(child)) {
            out.push_back("box: " + box->GetLabel().utf8_string());
        } else if (dynamic_cast<wxChoice*>(child)) {
            out.push_back("choice");
        } else if (auto* button = dynamic_cast<wxButton*>(child)) {
            out.push_back("button: " + button->GetLabel().utf8_string());
        } else {
            // An unforeseen control still adds a line, so it breaks the comparison instead of
            // going unnoticed.
            out.push_back("other");
        }
    }
    return out;
}

}  // namespace

TEST_F(FilterDialogTest, ControlsFollowTheLayoutInTheActiveLanguage) {
    open_frame();
    for (const char* language : {"en", "id"}) {
        SCOPED_TRACE(language);
        config::set_global_language(language);
        // Fetched again in each round, after the language is set, so that the expected texts are
        // in the same language as the dialog.
        const config::TranslationFunc _ = config::get_translation_func();
        FilterDialog dlg(frame, "Filter Events", filter_of("all", "all"), {});
        // GetLabel keeps the ampersand that marks the access key, so it is compared too. The radio
        // box has an empty label of its own, as the box before it carries the caption.
        EXPECT_EQ(describe_controls(dlg),
                  (std::vector<std::string>{
                      "box: " + _("Filter by Red Date Status"),
                      "radio: [] " + _("All Dates") + " " + _("Red Dates Only"),
                      "box: " + _("Filter by Event Type"),
                      "choice",
                      "button: " + _("&Apply"),
                      "button: " + _("&Reset"),
                      "button: " + _("&Close"),
                  }));
        // Expected and shown texts come from the same catalogue lookup, so with no translation
        // both would be English and still agree. This check rules that out.
        if (std::string(language) == "id") {
            EXPECT_NE(_("Filter by Red Date Status"), "Filter by Red Date Status")
                << "the Indonesian catalogue was not in force";
        }
        EXPECT_EQ(dlg.rb_red_date_status->GetColumnCount(), 1u) << "the items one above the other";
        EXPECT_EQ(dlg.GetTitle(), "Filter Events") << "the title is shown as given";
        EXPECT_EQ(dlg.GetDefaultItem(), nullptr) << "Enter must not apply on its own";
        // Stock ids bring behaviour of the toolkit with them, such as a wxDialog closing itself on
        // wxID_CANCEL.
        for (wxButton* button : {dlg.apply_button, dlg.reset_button, dlg.close_button}) {
            EXPECT_FALSE(wxIsStockID(button->GetId())) << button->GetLabel();
        }
    }
}

namespace {

// How an arrow key reaches the red-date group: the whole key through the char hook, or only its
// release, as on this toolkit, which moves the focus between the items itself.
enum class Arrival { Press, ReleaseOnly, PressAndRelease };

// Press sends only the char hook, ReleaseOnly only the key-up event, and PressAndRelease both in
// that order. The last must still move the selection by one item.
void arrow(FilterDialog& d, int key, Arrival how) {
    if (how != Arrival::ReleaseOnly) {
        EXPECT_TRUE(press_key(*d.rb_red_date_status, key));
    }
    if (how == Arrival::Press) return;
    wxKeyEvent up(wxEVT_KEY_UP);
    up.m_keyCode = key;
    up.SetEventObject(d.rb_red_date_status);
    // Handled at once, not queued, so the selection can be read as soon as this returns.
    d.rb_red_date_status->HandleWindowEvent(up);
}

}  // namespace

// Down then Apply applied "All Dates" while the user heard "Red Dates Only": an arrow key now
// chooses the item it moves to.
TEST_F(FilterDialogTest, ArrowKeysInTheRedDateGroupChooseTheItem) {
    struct Case {
        const char* name;
        int start;
        int key;
        Arrival how;
        int chosen;
    };
    // With two items a step past either end wraps: down from 1 gives 0, up from 0 gives 1. If
    // press and release each counted, the last case would go 0, 1, 0 and fail.
    const std::vector<Case> cases{
        {"down", 0, WXK_DOWN, Arrival::Press, 1},
        {"down wraps", 1, WXK_DOWN, Arrival::Press, 0},
        {"up wraps", 0, WXK_UP, Arrival::Press, 1},
        {"right", 0, WXK_RIGHT, Arrival::Press, 1},
        {"left", 1, WXK_LEFT, Arrival::Press, 0},
        {"release only", 0, WXK_DOWN, Arrival::ReleaseOnly, 1},
        {"press and release is one step", 0, WXK_DOWN, Arrival::PressAndRelease, 1},
    };
    open_year_with_types();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The starting item is set through the filter, so the dialog selects it as it would for a
        // user.
        frame->active_filters = filter_of(c.start == 1 ? "red_only" : "all", "all");
        int chosen = -1;
        script.then([&](wxDialog& d) {
            FilterDialog& dlg = as_filter(d);
            dlg.rb_red_date_status->SetFocus();
            arrow(dlg, c.key, c.how);
            // Read before Apply. The window's filter is checked later, to show that Apply hands
            // over the same item.
            chosen = dlg.rb_red_date_status->GetSelection();
            click(*dlg.apply_button);
        });
        send_key(*frame, 'F');
        settle(50ms);
        EXPECT_EQ(chosen, c.chosen);
        EXPECT_EQ(ui::filter_value(frame->active_filters, "red_date_status"), c.chosen == 1 ? "red_only" : "all");
    }
}

// The real keyboard: a Down key pressed on the display, with the first item focused.
TEST_F(FilterDialogTest, DownOnTheKeyboardChoosesRedDatesOnly) {
    open_year_with_types();
    int chosen = -1;
    script.then([&](wxDialog& d) {
        FilterDialog& dlg = as_filter(d);
        // A real key goes to the window with the focus, so the dialog must be on the screen first.
        pump_until([&] { return dlg.IsShownOnScreen(); });
        dlg.rb_red_date_status->SetFocus();
        pump();
        press_on_keyboard(dlg, WXK_DOWN);
        // The key arrives through the event queue, so the test waits for its effect. After a
        // timeout the old selection is recorded and the dialog is still closed, so the test fails
        // without hanging.
        pump_until([&] { return dlg.rb_red_date_status->GetSelection() == 1; }, std::chrono::seconds(5));
        chosen = dlg.rb_red_date_status->GetSelection();
        click(*dlg.close_button);
    });
    send_key(*frame, 'F');
    EXPECT_EQ(chosen, 1);
}
