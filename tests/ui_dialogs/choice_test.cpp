// The language and country choices (keys L and C), answered with wxTEST_DIALOG.
#include <filesystem>

#include <gtest/gtest.h>
#include <wx/choicdlg.h>
#include <wx/listbox.h>
#include <wx/stattext.h>
#include <wx/testing.h>

#include "config.h"
#include "dialogs_fixture.h"
#include "modal_script.h"
#include "platform/fs.h"

using namespace dialogs_test;
using namespace testkit_wx;

namespace {

// What the single-choice dialog offered when it was shown.
struct ChoiceSeen {
    std::string caption;
    std::string message;
    std::vector<std::string> entries;
    // Stays -1 if no dialog appeared, so a test that expects 0 also proves that one did.
    int preselected = -1;
};

// Searches the children at every depth, since the controls need not sit directly in the dialog.
// Entries and message pieces are appended, so seen must be empty before each dialog or the texts
// of two would run together.
void collect(wxWindow& parent, ChoiceSeen& seen) {
    for (wxWindow* child : parent.GetChildren()) {
        if (auto* list = dynamic_cast<wxListBox*>(child)) {
            for (unsigned i = 0; i < list->GetCount(); ++i) {
                seen.entries.push_back(list->GetString(i).utf8_string());
            }
        } else if (auto* text = dynamic_cast<wxStaticText*>(child)) {
            seen.message += text->GetLabel().utf8_string();
        }
        collect(*child, seen);
    }
}

}  // namespace

// Notes what the dialog offered, picks entry `choose` (none when negative) and ends with `id`.
template <>
class wxExpectModal<wxSingleChoiceDialog> : public wxExpectModalBase<wxSingleChoiceDialog> {
public:
    // Only the address of seen is kept, so the object must outlive the expectation.
    wxExpectModal(ChoiceSeen& seen, int choose, int id = wxID_OK)
        : seen_(&seen), choose_(choose), id_(id) {}

protected:
    // Runs in place of the modal loop, and its return value becomes the result of ShowModal. The
    // preselection has to be read before SetSelection overwrites it.
    int OnInvoked(wxSingleChoiceDialog* dlg) const override {
        seen_->caption = dlg->GetTitle().utf8_string();
        seen_->preselected = dlg->GetSelection();
        collect(*dlg, *seen_);
        if (choose_ >= 0) dlg->SetSelection(choose_);
        return id_;
    }

private:
    ChoiceSeen* seen_;
    int choose_;
    int id_;
};

// Presses L or C on a live frame and answers the dialog in code, then checks the setting in
// memory, the config.ini file, the spoken texts and the reload. Most tests use wxTEST_DIALOG,
// which never puts the dialog on screen. The last one needs real rows and drives a shown dialog
// through ModalScript.
class ChoiceTest : public DialogsTest {
protected:
    // Fetches the translation function on each call, so the result follows the language in force
    // at that moment. Called after a switch to Indonesian, it gives the Indonesian text.
    std::string tr(const std::string& text) { return config::get_translation_func()(text); }
    // The settings file can no longer be replaced: a folder with something in it stands there.
    void break_settings_file() {
        const auto file = program_dir.path() / "config.ini";
        // The file has to go first, because a folder cannot be created where a file of that name
        // stands.
        std::filesystem::remove(file);
        // The inner folder matters: an empty folder could still be deleted by a plain remove, one
        // with content cannot.
        std::filesystem::create_directories(file / "keep");
    }
    // GoogleTest builds a new fixture for each test, so this starts empty. Tests that open several
    // dialogs reset it themselves.
    ChoiceSeen seen;
};

TEST_F(ChoiceTest, CancelOrTheCurrentEntryChangesNothing) {
    struct Case {
        const char* name;
        int key;
        int choose;
        int id;
    };
    // The Cancel cases first select a different entry, so a handler that took the selection
    // without looking at the dialog's result would be caught changing the setting.
    const Case cases[] = {
        {"language, Cancel", 'L', 1, wxID_CANCEL},
        {"language, the current entry", 'L', 0, wxID_OK},
        {"country, Cancel", 'C', 3, wxID_CANCEL},
        {"country, the current entry", 'C', 0, wxID_OK},
    };
    serve(2030, {{"2030-03-10", "Red A"}});
    open_frame_at(2030, 3, 10);
    // Kept as a whole, so that even a rewrite with slightly different content is noticed.
    const std::string settings = testkit::read_all(program_dir.path() / "config.ini");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int requests = server.requests_for_year(2030);
        seen = {};
        wxTEST_DIALOG(send_key(*frame, c.key), wxExpectModal<wxSingleChoiceDialog>(seen, c.choose, c.id));
        settle();
        EXPECT_EQ(seen.preselected, 0);
        EXPECT_EQ(config::current_language(), "en");
        EXPECT_EQ(config::current_country_code(), "ID");
        EXPECT_TRUE(testkit::spoken_texts().empty());
        EXPECT_TRUE(testkit::played_sounds().empty());
        EXPECT_EQ(server.requests_for_year(2030), requests) << "no reload";
        EXPECT_EQ(testkit::read_all(program_dir.path() / "config.ini"), settings);
        // The panel must have the focus again, so that the user can go on with the keyboard.
        EXPECT_EQ(wxWindow::FindFocus(), frame->panel);
    }
}

TEST_F(ChoiceTest, EnglishToIndonesianRelabelsTheWindowAndConfirmsInIndonesian) {
    serve(2030, {{"2030-03-10", "Red A"}});
    open_frame_at(2030, 3, 10);
    const int requests = server.requests_for_year(2030);
    wxTEST_DIALOG(send_key(*frame, 'L'), wxExpectModal<wxSingleChoiceDialog>(seen, 1));
    EXPECT_EQ(seen.caption, "Language Selection");
    EXPECT_EQ(seen.message, "Select Language:");
    EXPECT_EQ(seen.entries, (std::vector<std::string>{"English", "Indonesian"}));
    EXPECT_EQ(seen.preselected, 0);

    EXPECT_EQ(config::current_language(), "id");
    // Translated after the switch, so the expected sentence is in the new language, including the
    // language's own name.
    const std::string confirmation = tr("Language changed to") + " " + tr("Indonesian");
    // Without a catalogue tr() would return the English text, and the comparisons with tr() would
    // pass with nothing translated.
    EXPECT_NE(tr("Language changed to"), "Language changed to") << "no Indonesian catalogue";
    ASSERT_TRUE(wait_for_text(confirmation));
    EXPECT_EQ(frame->date_display_label->GetLabel().utf8_string(), tr("Current Date:"));
    EXPECT_NE(frame->date_display_label->GetLabel(), "Current Date:");
    EXPECT_EQ(frame->filter_status_text->GetLabel().utf8_string(), tr("None"));
    ASSERT_TRUE(wait_for_text(tr("Data refresh attempt complete.")));
    EXPECT_GT(server.requests_for_year(2030), requests) << "the forced reload fetches again";
    EXPECT_NE(testkit::read_all(program_dir.path() / "config.ini").find("language = id"),
              std::string::npos);
    EXPECT_EQ(wxWindow::FindFocus(), frame->panel);
}

TEST_F(ChoiceTest, ACountryChangeFetchesTheNewCountrysEvents) {
    serve(2030, {{"2030-03-10", "Red A"}});
    // Served for US only, so "US Day" can reach the label only through a fetch for the new
    // country.
    server.set_public_holidays(2030, public_holidays_json({{"2030-03-10", "US Day"}}), "US");
    open_frame_at(2030, 3, 10);
    // The entries are shown in translation, while the stored value remains the code "US".
    config::set_global_language("id");
    wxTEST_DIALOG(send_key(*frame, 'C'), wxExpectModal<wxSingleChoiceDialog>(seen, 1));
    EXPECT_EQ(seen.caption, tr("Country Selection"));
    // Ends the test if the list is short, since an entry is read by index next.
    ASSERT_EQ(seen.entries.size(), 6u);
    EXPECT_EQ(seen.entries[1], tr("United States"));
    EXPECT_EQ(config::current_country_code(), "US");
    ASSERT_TRUE(wait_for_text(tr("Country changed to") + " " + tr("United States")));
    EXPECT_TRUE(pump_until([&] {
        return frame->holiday_info_text->GetLabel().utf8_string().find("US Day") != std::string::npos;
    }));
}

TEST_F(ChoiceTest, AnUnsupportedStoredCountryPreselectsTheFirstEntry) {
    testkit::write_all(program_dir.path() / "config.ini",
                       "[Settings]\r\nlanguage = en\r\ncountry = XX\r\n\r\n");
    // Reads the edited file again before the window opens.
    config::init_config();
    ASSERT_EQ(config::current_country_code(), "XX");
    open_frame();
    // -1 leaves the selection as offered, so the test simply confirms the first entry. Because
    // "XX" is stored, that changes the country to "ID". With "ID" stored, the same answer changes
    // nothing.
    wxTEST_DIALOG(send_key(*frame, 'C'), wxExpectModal<wxSingleChoiceDialog>(seen, -1));
    EXPECT_EQ(seen.preselected, 0);
    EXPECT_EQ(seen.entries.front(), "Indonesia");
    EXPECT_EQ(config::current_country_code(), "ID") << "confirming it is a change";
    EXPECT_TRUE(wait_for_text("Country changed to Indonesia"));
}

TEST_F(ChoiceTest, AFailedSaveIsToldAndTheWindowStaysUsable) {
    struct Case {
        const char* name;
        int key;
        int choose;
        const char* source_name;
        const char* prefix;
    };
    // The language case comes first, so the country case already runs in Indonesian.
    const Case cases[] = {
        {"language", 'L', 1, "Indonesian", "Language changed to"},
        {"country", 'C', 2, "United Kingdom", "Country changed to"},
    };
    serve(2030, {{"2030-03-10", "Red A"}});
    open_frame_at(2030, 3, 10);
    // Broken only after the window is open, so startup still had a readable file.
    break_settings_file();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        seen = {};
        wxTEST_DIALOG(send_key(*frame, c.key), wxExpectModal<wxSingleChoiceDialog>(seen, c.choose));
        // Both texts are expected: the choice takes effect and is confirmed even though saving it
        // fails.
        EXPECT_TRUE(wait_for_text(tr(c.prefix) + " " + tr(c.source_name)));
        EXPECT_TRUE(wait_for_text(tr("The setting could not be saved.")));
        EXPECT_EQ(wxWindow::FindFocus(), frame->panel);
        // The reload must finish before the recordings are cleared, or its texts would spill into
        // the next case.
        EXPECT_TRUE(wait_for_text(tr("Data refresh attempt complete.")));
        settle();
        clear_recordings();
    }
    EXPECT_EQ(config::current_language(), "id") << "the choice is in force for this run";
    EXPECT_EQ(config::current_country_code(), "GB");
    send_key(*frame, WXK_RIGHT);
    EXPECT_TRUE(wait_for_sound("move.wav")) << "the window still answers keys";
}

// The list is shown, not merely filled: on screen every entry has a row without scrolling.
TEST_F(ChoiceTest, ListShowsEveryEntryWithoutScrolling) {
    serve(2030, {{"2030-03-10", "Red A"}});
    open_frame_at(2030, 3, 10);
    for (const char* lang : {"en", "id"}) {
        config::set_global_language(lang);
        for (int key : {'L', 'C'}) {
            SCOPED_TRACE(std::string(lang) + " " + static_cast<char>(key));
            // If no list is found, both stay -1 and the check of the entry count fails.
            int per_page = -1, entries = -1;
            // The dialog is really shown here, because a list that never reaches the screen has no
            // laid-out rows to count.
            ModalScript script;
            script.then([&](wxDialog& d) {
                wxListBox* list = nullptr;
                for (wxWindow* child : d.GetChildren())
                    if (auto* l = dynamic_cast<wxListBox*>(child)) list = l;
                if (list) {
                    entries = static_cast<int>(list->GetCount());
                    // The rows are laid out once the list is on screen.
                    pump_until([&] { return list->GetCountPerPage() >= entries; }, std::chrono::seconds(1));
                    per_page = list->GetCountPerPage();
                }
                // Cancelling keeps the language and country as they are for the next round.
                d.EndModal(wxID_CANCEL);
            });
            send_key(*frame, key);
            // Two languages and six countries, the same counts as in the tests above.
            EXPECT_EQ(entries, key == 'L' ? 2 : 6);
            EXPECT_GE(per_page, entries);
        }
    }
    // Sets the global language back to English after the last round.
    config::set_global_language("en");
}
