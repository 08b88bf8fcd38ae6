// The dialog keys as fast hands press them, on the system's keyboard: the key that opens a dialog
// is not typed into it, and keys typed before it has opened start no second dialog.
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/radiobox.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>

#include "catalogue_file.h"
#include "config.h"
#include "dialogs_fixture.h"
#include "modal_script.h"

using namespace dialogs_test;
using namespace testkit_wx;

namespace {

// Every value and selection a user can change in the dialog, control by control in tree order.
void describe_state(wxWindow& window, std::vector<std::string>& out) {
    for (wxWindow* child : window.GetChildren()) {
        if (auto* text = dynamic_cast<wxTextCtrl*>(child)) {
            long from = 0, to = 0;
            text->GetSelection(&from, &to);
            out.push_back("text \"" + text->GetValue().utf8_string() + "\" selected " + std::to_string(from) + "-" +
                          std::to_string(to) + " at " + std::to_string(text->GetInsertionPoint()));
        } else if (auto* list = dynamic_cast<wxListBox*>(child)) {
            out.push_back("list selected " + std::to_string(list->GetSelection()));
        } else if (auto* radio = dynamic_cast<wxRadioBox*>(child)) {
            out.push_back("radio selected " + std::to_string(radio->GetSelection()));
        } else if (auto* choice = dynamic_cast<wxChoice*>(child)) {
            out.push_back("choice selected " + std::to_string(choice->GetSelection()));
        } else if (auto* check = dynamic_cast<wxCheckBox*>(child)) {
            out.push_back(std::string("check ") + (check->GetValue() ? "ticked" : "unticked"));
        }
        describe_state(*child, out);
    }
}

// Dialogs that still exist as windows (a destroyed one is gone once idle time has come).
int dialogs_left() {
    int count = 0;
    for (wxWindow* window : wxTopLevelWindows) {
        if (dynamic_cast<wxDialog*>(window)) ++count;
    }
    return count;
}

struct DialogKey {
    const char* name;
    int key_code;
    const char* key_name;  // as the system's keyboard names it
    std::function<void(CalendarFrame&)> run_command;
    // The exit confirmation is the system's own message box: it is answered before it shows,
    // so nothing can be typed into it.
    bool answered_unseen;
};

const DialogKey DIALOG_KEYS[] = {
    {"language", 'L', "l", [](CalendarFrame& f) { f.show_language_dialog(); }, false},
    {"country", 'C', "c", [](CalendarFrame& f) { f.show_country_dialog(); }, false},
    {"filter", 'F', "f", [](CalendarFrame& f) { f.show_filter_dialog(); }, false},
    {"history", 'I', "i", [](CalendarFrame& f) { f.show_event_history(); }, false},
    {"feedback", 'B', "b", [](CalendarFrame& f) { f.onFeedback_handler(nullptr); }, false},
    {"quit", 'Q', "q", [](CalendarFrame& f) { f.Close(); }, true},
    {"quit by Escape", WXK_ESCAPE, "Escape", [](CalendarFrame& f) { f.Close(); }, true},
};

const DialogKey& dialog_key(const std::string& name) {
    for (const DialogKey& key : DIALOG_KEYS) {
        if (key.name == name) return key;
    }
    throw std::invalid_argument("no dialog key " + name);
}

class OpeningKeyTest : public DialogsTest {
protected:
    void SetUp() override {
        DialogsTest::SetUp();
        server.set_custom_document(custom_document_json({{"2030-04-10", "Fair", "Observance", false, "Founded in 1900."}}));
    }
    // Runs `open`, which opens a dialog; once everything queued has been handled inside it (a
    // second dialog would open now), notes the state of its controls and cancels it (answers No
    // to the exit confirmation). Answers the state and how many dialogs opened.
    // `inside` runs in the open dialog first.
    std::vector<std::string> state_after(const DialogKey& key, const std::function<void()>& open,
                                         std::size_t* opened = nullptr,
                                         std::function<void(wxDialog&)> inside = nullptr) {
        const std::size_t before = script.titles().size();
        // Shared with the step, which a dialog that never opens leaves planned.
        struct Notes {
            std::vector<std::string> state;
            bool ended = false;
        };
        auto notes = std::make_shared<Notes>();
        auto note = [notes, inside](wxDialog& d) {
            if (inside) inside(d);
            settle(std::chrono::milliseconds(400));
            describe_state(d, notes->state);
            notes->ended = true;
        };
        if (key.answered_unseen) {
            script.answer([note](wxDialog& d) {
                note(d);
                return int(wxID_NO);
            });
        } else {
            script.then([note](wxDialog& d) {
                note(d);
                d.EndModal(wxID_CANCEL);
            });
        }
        open();
        EXPECT_TRUE(pump_until([&] { return notes->ended; })) << "no dialog opened";
        settle(std::chrono::milliseconds(200));
        if (opened) *opened = script.titles().size() - before;
        return notes->state;
    }
    // Whether `typed` is what the dialog holds when, opened without a key, fewer presses of its
    // key than `presses` reach it: keys that come once the dialog is open go to it, as a user's
    // keys do, but the key that opened it never does.
    bool holds_only_later_presses(const DialogKey& key, const std::vector<std::string>& typed, int presses) {
        std::string later;
        for (int reaching = 0; reaching < presses; ++reaching) {
            const auto state = state_after(key, [&] { key.run_command(*frame); }, nullptr, [&](wxDialog& d) {
                if (!later.empty()) type_on_keyboard(d, later);
            });
            if (state == typed) return true;
            later += (later.empty() ? "" : " ") + std::string(key.key_name);
        }
        return false;
    }
    ModalScript script;
};

TEST_F(OpeningKeyTest, TheKeyThatOpensADialogIsNotTypedIntoIt) {
    open_frame();
    show(ymd(2030, 4, 10));
    for (const DialogKey& k : DIALOG_KEYS) {
        if (k.answered_unseen) continue;
        SCOPED_TRACE(k.name);
        const auto expected = state_after(k, [&] { k.run_command(*frame); });
        ASSERT_FALSE(expected.empty());
        const auto typed = state_after(k, [&] { press_on_keyboard(*frame, k.key_code); });
        EXPECT_EQ(typed, expected);
    }
}

TEST_F(OpeningKeyTest, ADialogKeyPressedThreeTimesOpensOneDialog) {
    open_frame();
    show(ymd(2030, 4, 10));
    // Each dialog closed, the next key of the table opens its own, and the last one lets L in.
    for (const DialogKey& k : DIALOG_KEYS) {
        SCOPED_TRACE(k.name);
        std::size_t opened = 0;
        const std::string thrice = std::string(k.key_name) + " " + k.key_name + " " + k.key_name;
        const auto typed = state_after(k, [&] { type_on_keyboard(*frame, thrice); }, &opened);
        EXPECT_EQ(opened, 1u);
        EXPECT_EQ(dialogs_left(), 0);
        EXPECT_TRUE(holds_only_later_presses(k, typed, 3)) << testing::PrintToString(typed);
    }
    std::size_t opened = 0;
    state_after(dialog_key("language"), [&] { type_on_keyboard(*frame, "l"); }, &opened);
    EXPECT_EQ(opened, 1u);
    EXPECT_TRUE(frame->IsShown());
}

TEST_F(OpeningKeyTest, OfDialogKeysTypedTogetherOnlyTheFirstOpensItsDialog) {
    struct Case {
        const char* keys;
        const char* first;  // the dialog key that comes first
        const char* title;
    };
    const Case cases[] = {
        {"f l", "filter", "Filter Events"},
        {"l f c", "language", "Language Selection"},
        {"b q i", "feedback", "Submit Feedback"},
        {"i b Escape", "history", "History for: Fair"},
        {"q l f", "quit", "Confirm Exit"},
    };
    open_frame();
    show(ymd(2030, 4, 10));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        std::size_t opened = 0;
        state_after(dialog_key(c.first), [&] { type_on_keyboard(*frame, c.keys); }, &opened);
        EXPECT_EQ(opened, 1u);
        EXPECT_EQ(script.titles().back(), c.title);
    }
}

// A command that ends without its dialog (nothing to show, a load it waited for dropped or
// overtaken, a failure) leaves the dialog keys free: the next one opens its dialog.
TEST_F(OpeningKeyTest, ACommandThatOpensNoDialogLeavesTheDialogKeysFree) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        const char* keys;
        std::function<bool()> ended;
    };
    const Case cases[] = {
        {"history of a date without an event", [&] { show(ymd(2030, 4, 11)); }, "i",
         [] { return wait_for_text("No event on this date to show history for."); }},
        {"history of a year without data", [&] { show(ymd(2050, 1, 1)); }, "i",
         [] { return wait_for_text("Event data for this year is not yet available. Please try again shortly."); }},
        {"filter dropped beside the year's running loader",
         [&] {
             show(ymd(2038, 12, 31));
             server.hold_year(2039);
             type_on_keyboard(*frame, "Right");  // the loader for 2039 now waits on the server
             settle();
         },
         "f",
         [&] {
             settle();
             server.release_year(2039);
             return wait_for_text("We are currently in 2039.");
         }},
        {"filter whose load another year overtook",
         [&] {
             show(ymd(2040, 5, 5));  // loaded, but without types: F fetches the year again
             serve(2041, {{"2041-05-05", "Later"}});
             server.hold_year(2040);
         },
         "f",
         [&] {
             settle();
             type_on_keyboard(*frame, "Next");
             if (!wait_for_text("We are currently in 2041.")) return false;
             server.release_year(2040);
             return wait_for_log("Data for year 2040 loaded, but view is now for a different year (2041). Discarding.");
         }},
        {"history that fails",
         [&] {
             // A translation naming a placeholder the program does not fill fails the title.
             const auto catalogue = program_dir.path() / "locales" / "id" / "LC_MESSAGES" / "messages.mo";
             std::filesystem::create_directories(catalogue.parent_path());
             testkit::write_all(catalogue, testkit::mo_bytes({{"History for: {event_name}", "Riwayat {nama}"},
                                                              {"The command failed.", "Perintah gagal."}}));
             config::set_global_language("id");
             show(ymd(2030, 4, 10));
         },
         "i", [] { return wait_for_text("Perintah gagal."); }},
    };
    const DialogKey& language = dialog_key("language");
    open_frame();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t shown_before = script.titles().size();
        c.arrange();
        type_on_keyboard(*frame, c.keys);
        ASSERT_TRUE(c.ended());
        // The load that was to open the filter dialog may end on its own thread a moment later.
        EXPECT_TRUE(pump_until([&] { return !frame->dialog_gate.in_force(); }));
        EXPECT_EQ(script.titles().size(), shown_before);
        std::size_t opened = 0;
        state_after(language, [&] { type_on_keyboard(*frame, language.key_name); }, &opened);
        EXPECT_EQ(opened, 1u);
    }
}

// The filter dialog that waits for its year is on its way: the dialog keys typed meanwhile open
// nothing, and it opens alone when the year arrives.
TEST_F(OpeningKeyTest, WhileTheFilterWaitsForItsYearNoOtherDialogOpens) {
    open_frame_at(2040, 5, 5);  // loaded, but without types: F fetches the year again
    serve(2040, {{"2040-05-06", "Arrived"}});
    server.hold_year(2040);
    type_on_keyboard(*frame, "f");
    settle();
    for (const DialogKey& k : DIALOG_KEYS) {
        type_on_keyboard(*frame, k.key_name);
        settle();
    }
    EXPECT_TRUE(script.titles().empty());
    std::size_t opened = 0;
    state_after(dialog_key("filter"), [&] { server.release_year(2040); }, &opened);
    EXPECT_EQ(opened, 1u);
    EXPECT_EQ(script.titles(), std::vector<std::string>{"Filter Events"});
    state_after(dialog_key("language"), [&] { type_on_keyboard(*frame, "l"); }, &opened);
    EXPECT_EQ(opened, 1u);
    EXPECT_TRUE(frame->IsShown());
}

}  // namespace
