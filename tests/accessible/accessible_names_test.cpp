// Every control of the calendar's windows that a screen reader can focus has a name, read from
// the accessibility bus by a client of its own (tests/accessible/focusable_names.py), as a
// screen reader would read it: the main window, and each dialog its keys open.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/modalhook.h>

#include "config.h"
#include "platform/fs.h"
#include "testkit_wx.h"

extern char** environ;

using namespace testkit_wx;

namespace {

const std::string CONSENT =
    "By submitting this feedback, you confirm that the information you provide is truthful, relevant, and intended "
    "to help improve this application. Irrelevant or misleading submissions, including spam or inappropriate "
    "content, may be disregarded. By continuing, you agree to our terms and conditions regarding data usage "
    "during the beta testing phase.";

struct Focusable {
    std::string window, role, name, path;
};

// One run of the client: its output, or nothing when it could not start.
std::optional<std::string> run_client() {
    testkit::TempDir dir;
    const std::filesystem::path out = dir / "tree.json";
    const std::string out_text = platform::fs::path_to_utf8(out);
    std::vector<std::string> argv = {"/usr/bin/python3", VK_FOCUSABLE_NAMES, std::to_string(getpid()), "20"};
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, out_text.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const int started = posix_spawn(&pid, args[0], &files, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (started != 0) return std::nullopt;
    int status = 0;
    pump_until([&] { return waitpid(pid, &status, WNOHANG) == pid; }, 60s);
    return testkit::read_all(out);
}

// Asks the bus for this process's focusable controls, pumping events meanwhile so the toolkit
// can answer. The bus of the accessible objects starts with the first client that asks for it,
// and a client that comes too early gives up: it is asked again. Fails the test when it cannot
// tell.
std::vector<Focusable> focusable_controls() {
    nlohmann::json tree;
    std::string text;
    for (int attempt = 0; attempt < 10 && !tree.is_array(); ++attempt) {
        if (attempt > 0) pump(300ms);
        const auto answer = run_client();
        if (!answer) break;
        text = *answer;
        tree = nlohmann::json::parse(text, nullptr, false);
    }
    if (!tree.is_array()) {
        ADD_FAILURE() << "the accessibility bus gave no answer (is python3-pyatspi installed?): " << text;
        return {};
    }
    std::vector<Focusable> found;
    for (const auto& c : tree) {
        std::string path;
        for (const auto& p : c["path"]) path += "/" + p.get<std::string>();
        found.push_back({c["window"], c["role"], c["name"], path});
    }
    return found;
}

// Reads the controls while the next dialog runs its modal loop, then cancels it.
class DialogReader : public wxModalDialogHook {
public:
    DialogReader() { Register(); }
    ~DialogReader() override { Unregister(); }
    std::vector<Focusable> seen;
    std::string title;

protected:
    int Enter(wxDialog* dialog) override {
        if (!title.empty()) return wxID_CANCEL;  // one dialog per reading
        title = dialog->GetTitle().utf8_string();
        wxTheApp->CallAfter([this, dialog] {
            pump(100ms);
            seen = focusable_controls();
            dialog->EndModal(wxID_CANCEL);
        });
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {}
};

std::string describe(const std::vector<Focusable>& controls) {
    std::string text;
    for (const auto& c : controls) text += "\n  " + c.window + ": " + c.path + " \"" + c.name + "\"";
    return text;
}

void expect_all_named(const std::vector<Focusable>& controls) {
    EXPECT_FALSE(controls.empty());
    for (const auto& c : controls) EXPECT_FALSE(c.name.empty()) << c.role << " without a name:" << describe(controls);
}

std::string name_of_role(const std::vector<Focusable>& controls, const std::string& window, const std::string& role) {
    for (const auto& c : controls) {
        if (c.window == window && c.role == role) return c.name;
    }
    return "(no " + role + " in " + window + ")";
}

class AccessibleNamesTest : public CalendarFixture {
protected:
    // Opens the dialog of `key` and reads it.
    std::vector<Focusable> read_dialog_of(int key, const std::string& title) {
        DialogReader reader;
        send_key(*frame, key);
        pump_until([&] { return !reader.seen.empty(); }, 60s);
        pump();
        EXPECT_EQ(reader.title, title);
        std::vector<Focusable> in_dialog;
        for (const auto& c : reader.seen) {
            if (c.window == title) in_dialog.push_back(c);
        }
        return in_dialog;
    }
};

TEST_F(AccessibleNamesTest, TheMainWindowsKeyPanelIsNamedByTheDateCaption) {
    open_frame();
    auto controls = focusable_controls();
    expect_all_named(controls);
    EXPECT_EQ(name_of_role(controls, frame->GetTitle().utf8_string(), "panel"), "Current Date:") << describe(controls);
    // After a language change, in the new language.
    config::set_global_language("id");
    frame->refresh_ui_text();
    pump();
    controls = focusable_controls();
    config::set_global_language("en");
    EXPECT_EQ(name_of_role(controls, frame->GetTitle().utf8_string(), "panel"), "Tanggal Saat Ini:")
        << describe(controls);
}

TEST_F(AccessibleNamesTest, TheFeedbackConsentIsNamedByTheWholeTextInOnePiece) {
    open_frame();
    const auto controls = read_dialog_of('B', "Submit Feedback");
    expect_all_named(controls);
    EXPECT_EQ(name_of_role(controls, "Submit Feedback", "check box"), CONSENT) << describe(controls);
}

TEST_F(AccessibleNamesTest, EveryDialogOfTheKeysNamesEachControl) {
    server.set_public_holidays(2025, R"([{"date": "2025-03-05", "localName": "Nyepi", "types": ["Public"]}])");
    server.set_custom_document(
        R"({"specific_date_events": {"2025-03-05": {"name": "Ogoh-ogoh", "type": "Culture", "history": "A parade."}}})");
    open_frame_at(2025, 3, 5);
    struct Case {
        int key;
        std::string title;
        std::string role, name;  // the first control of that role, and its name
    };
    const Case cases[] = {
        {'L', "Language Selection", "table", "Select Language:"},
        {'C', "Country Selection", "table", "Choose country:"},
        {'F', "Filter Events", "push button", "Apply"},
        {'I', "History for: Nyepi", "text", "History for: Nyepi"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const auto controls = read_dialog_of(c.key, c.title);
        expect_all_named(controls);
        EXPECT_EQ(name_of_role(controls, c.title, c.role), c.name) << describe(controls);
    }
}

}  // namespace
