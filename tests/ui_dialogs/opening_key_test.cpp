// The key that opens a dialog, pressed on the system's keyboard, is not typed into that dialog:
// every control holds exactly what the same dialog holds when its command is run without a key.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/radiobox.h>
#include <wx/textctrl.h>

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

struct OpeningKey {
    const char* name;
    int key_code;
    std::function<void(CalendarFrame&)> run_command;
};

class OpeningKeyTest : public DialogsTest {
protected:
    // Runs `open`, which opens one dialog; once everything queued has been handled inside it,
    // notes the state of its controls and cancels it.
    std::vector<std::string> state_after(const std::function<void()>& open) {
        std::vector<std::string> state;
        bool ended = false;
        script.then([&](wxDialog& d) {
            settle(std::chrono::milliseconds(400));
            describe_state(d, state);
            d.EndModal(wxID_CANCEL);
            ended = true;
        });
        open();
        EXPECT_TRUE(pump_until([&] { return ended; })) << "no dialog opened";
        pump();
        return state;
    }
    ModalScript script;
};

TEST_F(OpeningKeyTest, TheKeyThatOpensADialogIsNotTypedIntoIt) {
    const OpeningKey keys[] = {
        {"language", 'L', [](CalendarFrame& f) { f.show_language_dialog(); }},
        {"country", 'C', [](CalendarFrame& f) { f.show_country_dialog(); }},
        {"filter", 'F', [](CalendarFrame& f) { f.show_filter_dialog(); }},
        {"history", 'I', [](CalendarFrame& f) { f.show_event_history(); }},
        {"feedback", 'B', [](CalendarFrame& f) { f.onFeedback_handler(nullptr); }},
    };
    server.set_custom_document(custom_document_json({{"2030-04-10", "Fair", "Observance", false, "Founded in 1900."}}));
    open_frame();
    show(ymd(2030, 4, 10));
    for (const OpeningKey& k : keys) {
        SCOPED_TRACE(k.name);
        const auto expected = state_after([&] { k.run_command(*frame); });
        ASSERT_FALSE(expected.empty());
        const auto typed = state_after([&] { press_on_keyboard(*frame, k.key_code); });
        EXPECT_EQ(typed, expected);
    }
}

}  // namespace
