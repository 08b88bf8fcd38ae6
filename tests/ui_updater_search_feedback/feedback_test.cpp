// Key B: the feedback dialog, its attachment choice, and Submit against a fake endpoint.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "config.h"
#include "fake_endpoint.h"
#include "feedback.h"
#include "links_fixture.h"
#include "platform/fs.h"
#include "platform/os.h"
#include "platform/sysinfo.h"
#include "ui/feedback_dialog.h"

namespace {

using json = nlohmann::ordered_json;
using links_test::Box;

// The dialog's controls, found in creation order, which is also the tab order.
struct Controls {
    wxDialog* dialog = nullptr;
    wxTextCtrl* title = nullptr;
    wxTextCtrl* message = nullptr;
    wxTextCtrl* path = nullptr;
    wxButton* browse = nullptr;
    wxCheckBox* agree = nullptr;
    wxButton* submit = nullptr;
    wxButton* cancel = nullptr;
    std::vector<std::string> tab_order;  // class and label of each child

    // Positions 0 and 2 are the labels for Title and Message, so they are skipped. With any number
    // of children but nine the pointers stay null and complete() is false; tab_order is filled
    // first so that the failure can print what was found.
    explicit Controls(wxDialog& d) : dialog(&d) {
        std::vector<wxWindow*> kids(d.GetChildren().begin(), d.GetChildren().end());
        // Labels are cut to 20 bytes, which turns the long consent text into "By submitting this
        // f". A control without a label leaves a space at the end of its entry, as in "wxTextCtrl
        // ".
        for (wxWindow* w : kids)
            tab_order.push_back(wxString(w->GetClassInfo()->GetClassName()).utf8_string() + " " +
                                w->GetLabel().utf8_string().substr(0, 20));
        if (kids.size() != 9) return;
        title = dynamic_cast<wxTextCtrl*>(kids[1]);
        message = dynamic_cast<wxTextCtrl*>(kids[3]);
        path = dynamic_cast<wxTextCtrl*>(kids[4]);
        browse = dynamic_cast<wxButton*>(kids[5]);
        agree = dynamic_cast<wxCheckBox*>(kids[6]);
        submit = dynamic_cast<wxButton*>(kids[7]);
        cancel = dynamic_cast<wxButton*>(kids[8]);
    }
    bool complete() const { return title && message && path && browse && agree && submit && cancel; }
    void fill(const std::string& t, const std::string& m, bool consent) const {
        title->SetValue(wxString::FromUTF8(t));
        message->SetValue(wxString::FromUTF8(m));
        agree->SetValue(consent);
    }
};

// HandleWindowEvent runs the handler before it returns, so after click() the tests can check the
// boxes, the dialog's state and the requests straight away.
void click(wxButton* button) {
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->HandleWindowEvent(event);
}

// The toolkit's file chooser takes a preset path only once its folder has loaded.
int choose(wxFileDialog& chooser, const std::string& path) {
    chooser.SetPath(wxString::FromUTF8(path));
    // Going on before GetPath gives the new file would let the caller read a wrong path. After two
    // seconds the wait ends in any case, and the test's comparison of paths shows the difference.
    testkit_wx::pump_until([&] { return chooser.GetPath().utf8_string() == path; }, std::chrono::seconds(2));
    return wxID_OK;
}

// Request bodies the endpoint received, as JSON.
std::size_t count(const testkit::FakeEndpoint& endpoint) { return endpoint.received().size(); }
// Gives a null JSON value when nothing arrived, so back() is not called on an empty vector and a
// test that compares a field simply fails.
json last(const testkit::FakeEndpoint& endpoint) {
    auto received = endpoint.received();
    return received.empty() ? json() : json::parse(received.back().body);
}

// Runs the frame against a local endpoint with its own feedback settings. The plan answers dialogs
// in the order they appear, and callbacks made by answer_box record each message box in boxes,
// where expect_box reads it.
class Feedback : public testkit_wx::CalendarFixture {
protected:
    testkit::FakeEndpoint endpoint{"/feedback.php"};
    // Copied when the fixture is built, before SetUp changes the live settings, so TearDown can
    // put all of them back for the tests that follow.
    feedback::Settings saved = feedback::settings();
    links_test::ModalPlan plan;
    std::vector<Box> boxes;
    testkit::TempDir files;
    int dialog_result = 0;

    void SetUp() override {
        CalendarFixture::SetUp();
        feedback::settings().endpoint = endpoint.url();
        // One second keeps the test with a silent server short; the slow upload test raises it to
        // 15.
        feedback::settings().timeout_seconds = 1;
        feedback::settings().ip_probe_address = "127.0.0.1";
        open_frame();
    }
    void TearDown() override {
        feedback::settings() = saved;
        EXPECT_EQ(plan.pending(), 0u) << "a dialog the test waited for was not shown";
        CalendarFixture::TearDown();
    }
    // Presses B; `step` runs inside the open feedback dialog, which is cancelled afterwards if
    // the step left it open. Answers whether the dialog was shown. Dialogs planned before are
    // the ones the step opens.
    bool with_dialog(const std::function<void(Controls&)>& step) {
        bool shown = false;
        // first() puts this callback ahead of the answers a test has already planned, since the
        // feedback dialog opens before the boxes and choosers its step causes.
        plan.first([&](wxDialog& d) {
            shown = true;
            // Queued, because the callback runs before the dialog's modal loop has started and
            // EndModal needs that loop. The captured references stay good because with_dialog is
            // still inside send_key until the dialog closes.
            wxTheApp->CallAfter([&] {
                Controls c(d);
                EXPECT_TRUE(c.complete()) << testing::PrintToString(c.tab_order);
                if (c.complete()) step(c);
                // A step that has ended the dialog keeps its own result, such as wxID_OK after a
                // submission; otherwise Cancel lets the modal loop, and with it send_key, return.
                if (!testkit_wx::dialog_ended(d)) d.EndModal(wxID_CANCEL);
                dialog_result = d.GetReturnCode();
            });
            // wxID_NONE lets the dialog open as usual so that the queued step can work in it;
            // another id would be taken as its answer, as with the wxID_OK from choose().
            return wxID_NONE;
        });
        testkit_wx::send_key(*frame, 'B');
        return shown;
    }
    void expect_box(const std::string& message, const std::string& caption, long icon) {
        // Stops boxes[0] from being read when there is no box. A failed ASSERT leaves this helper
        // only, so the calling test goes on.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].message, message);
        EXPECT_EQ(boxes[0].caption, caption);
        // Only the two icon bits are compared, so buttons and other style flags of the box play no
        // part.
        EXPECT_EQ(boxes[0].style & (wxICON_ERROR | wxICON_INFORMATION), icon);
    }
    std::string log_file(const std::string& name, const std::string& bytes) {
        testkit::write_all(files / name, bytes);
        return platform::fs::path_to_utf8(files / name);
    }
};

TEST_F(Feedback, DialogHasItsControlsInTabOrderAndCancelSendsNothing) {
    ASSERT_TRUE(with_dialog([&](Controls& c) {
        EXPECT_EQ(c.dialog->GetTitle(), "Submit Feedback");
        EXPECT_EQ(c.dialog->GetParent(), frame);
        EXPECT_EQ(c.tab_order, (std::vector<std::string>{
                                   "wxStaticText Title *", "wxTextCtrl ", "wxStaticText Message *",
                                   "wxTextCtrl ", "wxTextCtrl ", "wxButton Attach .log File",
                                   "wxCheckBox By submitting this f", "wxButton Submit", "wxButton Cancel"}));
        EXPECT_TRUE(c.message->IsMultiLine());
        EXPECT_FALSE(c.path->IsEditable());
        EXPECT_TRUE(c.title->IsEmpty() && c.message->IsEmpty() && c.path->IsEmpty());
        EXPECT_FALSE(c.agree->GetValue());
        // With these values a submission would be complete, so the zero requests below are due to
        // Cancel and not to a refused form. They also give the reopened dialog something it must
        // not show again.
        c.fill("typed", "text", true);
        click(c.cancel);
        EXPECT_TRUE(testkit_wx::dialog_ended(*c.dialog));
    }));
    EXPECT_EQ(dialog_result, wxID_CANCEL);
    // Destroy() on a top-level window only marks it for deletion in idle time, so events have to
    // run before the list of windows is checked.
    testkit_wx::pump();
    for (wxWindow* w : wxTopLevelWindows) EXPECT_EQ(dynamic_cast<wxDialog*>(w), nullptr) << "dialog not destroyed";
    // Reopened, it starts empty.
    ASSERT_TRUE(with_dialog([&](Controls& c) {
        EXPECT_TRUE(c.title->IsEmpty() && c.message->IsEmpty());
        EXPECT_FALSE(c.agree->GetValue());
    }));
    testkit_wx::settle();
    EXPECT_EQ(count(endpoint), 0u);
    EXPECT_TRUE(testkit::spoken_texts().empty());
    EXPECT_TRUE(testkit::played_sounds().empty());
}

TEST_F(Feedback, FileChoiceReplacesThePathAndCancellingKeepsIt) {
    const std::string first = log_file("first.log", "a"), second = log_file("second.log", "b");
    std::string message, wildcard;
    long style = 0;
    // The three plans match the three clicks on the attach button in order: first.log is chosen,
    // second.log replaces it, and the cancelled chooser leaves second.log in place.
    plan.then([&](wxDialog& d) {
        auto& chooser = dynamic_cast<wxFileDialog&>(d);
        message = chooser.GetMessage().utf8_string();
        wildcard = chooser.GetWildcard().utf8_string();
        style = chooser.GetWindowStyle();
        return choose(chooser, first);
    });
    plan.then([&](wxDialog& d) { return choose(dynamic_cast<wxFileDialog&>(d), second); });
    plan.then([&](wxDialog&) { return wxID_CANCEL; });
    ASSERT_TRUE(with_dialog([&](Controls& c) {
        click(c.browse);
        EXPECT_EQ(c.path->GetValue().utf8_string(), first);
        click(c.browse);
        EXPECT_EQ(c.path->GetValue().utf8_string(), second);
        click(c.browse);
        EXPECT_EQ(c.path->GetValue().utf8_string(), second);
    }));
    EXPECT_EQ(message, "Choose a .log file");
    EXPECT_EQ(wildcard, "Log files (*.log)|*.log");
    EXPECT_TRUE((style & wxFD_OPEN) && (style & wxFD_FILE_MUST_EXIST));
}

struct RefusalCase {
    const char* name;
    const char* title;
    const char* message;
    bool agree;
    const char* box;
};

class FeedbackRefusal : public Feedback, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(FeedbackRefusal, ShowsOneBoxAndKeepsTheDialogOpen) {
    const RefusalCase& c = GetParam();
    plan.then(links_test::answer_box(boxes));
    ASSERT_TRUE(with_dialog([&](Controls& ctl) {
        ctl.fill(c.title, c.message, c.agree);
        click(ctl.submit);
        EXPECT_FALSE(testkit_wx::dialog_ended(*ctl.dialog));
        EXPECT_EQ(ctl.title->GetValue().utf8_string(), c.title);
        // Inside the step an ASSERT returns from the lambda only, and with_dialog still cancels
        // the dialog. The parent is compared here, while the dialog surely exists.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].parent, ctl.dialog);
    }));
    expect_box(c.box, "Error", wxICON_ERROR);
    EXPECT_EQ(count(endpoint), 0u);
}

// The cases fix the order of the checks too: FieldsBeforeConsent breaks both rules and gets the
// message about the fields. IdeographicSpaceMessage is U+3000 and a line feed, so blankness is
// judged by Unicode white space, not by ASCII alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, FeedbackRefusal,
    ::testing::Values(
        RefusalCase{"BlankTitle", "   ", "m", true, "Title and Message are required."},
        RefusalCase{"EmptyMessage", "t", "", true, "Title and Message are required."},
        RefusalCase{"IdeographicSpaceMessage", "t", "\xE3\x80\x80\n", true, "Title and Message are required."},
        RefusalCase{"FieldsBeforeConsent", "", "", false, "Title and Message are required."},
        RefusalCase{"NoConsent", "t", "m", false, "You must agree before submitting."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Feedback, AcceptedSubmissionSendsThePayloadAndEndsTheDialog) {
    // The attachment travels as an array of lines without their ends: "abc\r\ndef" becomes ["abc",
    // "def"], with no carriage return left on the first.
    const std::string path = log_file("app.log", "abc\r\ndef");
    plan.then(links_test::answer_box(boxes));
    ASSERT_TRUE(with_dialog([&](Controls& c) {
        // Outer white space is trimmed from both fields, while the line break inside the message
        // has to survive.
        c.fill("  My title\t", " Line 1\nLine 2 ", true);
        c.path->SetValue(wxString::FromUTF8(path));
        click(c.submit);
        EXPECT_TRUE(testkit_wx::dialog_ended(*c.dialog));
    }));
    EXPECT_EQ(dialog_result, wxID_OK);
    expect_box("Feedback submitted successfully!", "Success", wxICON_INFORMATION);
    ASSERT_EQ(count(endpoint), 1u);
    json p = last(endpoint);
    EXPECT_EQ(p["title"], "My title");
    EXPECT_EQ(p["message"], "Line 1\nLine 2");
    EXPECT_EQ(p["file_attached"], true);
    EXPECT_EQ(p["file_name"], "app.log");
    EXPECT_EQ(p["file_content"], json({"abc", "def"}));
    EXPECT_EQ(p["computer_name_reported"], platform::sysinfo::describe().node);
    EXPECT_EQ(p["system_info_client"]["os_release"], platform::sysinfo::describe().release);
    EXPECT_EQ(p["system_info_client"]["self._ip_address"], "127.0.0.1");
    EXPECT_EQ(p["system_info_client"]["app_version"], "1.0.0-Beta.3");
    for (const auto& line : log_lines()) {
        EXPECT_EQ(line.find("My title"), std::string::npos) << "a submission reached the log: " << line;
        EXPECT_EQ(line.find("abc"), std::string::npos) << "a submission reached the log: " << line;
    }
}

TEST_F(Feedback, PathThatDoesNotQualifyGoesWithoutAFile) {
    // The file exists and can be read; the capitals in .LOG alone disqualify it. The submission is
    // not refused for that: it goes out with file_attached false, an empty name and null content.
    const std::string upper = log_file("app.LOG", "abc");
    plan.then(links_test::answer_box(boxes));
    ASSERT_TRUE(with_dialog([&](Controls& c) {
        c.fill("t", "m", true);
        c.path->SetValue(wxString::FromUTF8(upper));
        click(c.submit);
    }));
    json p = last(endpoint);
    EXPECT_EQ(p["file_attached"], false);
    EXPECT_EQ(p["file_name"], "");
    EXPECT_TRUE(p["file_content"].is_null());
}

TEST_F(Feedback, UnreadableOrOversizedFileBlocksTheSubmission) {
    // A directory with the right extension gets past the name check and fails only on reading.
    std::filesystem::create_directory(files / "folder.log");
    // One byte over the limit, the smallest size that must be refused.
    const std::string big = log_file("big.log", std::string(feedback::MAX_ATTACHMENT_BYTES + 1, 'x'));
    plan.then(links_test::answer_box(boxes));
    plan.then(links_test::answer_box(boxes));
    ASSERT_TRUE(with_dialog([&](Controls& c) {
        c.fill("t", "m", true);
        c.path->SetValue(wxString::FromUTF8(platform::fs::path_to_utf8(files / "folder.log")));
        click(c.submit);
        c.path->SetValue(wxString::FromUTF8(big));
        click(c.submit);
        EXPECT_FALSE(testkit_wx::dialog_ended(*c.dialog));
    }));
    ASSERT_EQ(boxes.size(), 2u);
    // rfind with position 0 can match only at the very start, so this is a prefix test; the reason
    // that follows is left open.
    EXPECT_EQ(boxes[0].message.rfind("Failed to read file: ", 0), 0u) << boxes[0].message;
    EXPECT_EQ(boxes[1].message, "Failed to read file: the file is larger than 5 MB");
    EXPECT_EQ(boxes[1].caption, "Error");
    EXPECT_EQ(count(endpoint), 0u);
}

struct AnswerCase {
    const char* name;
    int status;
    const char* body;
    const char* box;
};

class FeedbackAnswer : public Feedback, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(FeedbackAnswer, OtherThan200IsAFailureAndTheDialogStays) {
    const AnswerCase& c = GetParam();
    endpoint.answer(c.status, c.body);
    plan.then(links_test::answer_box(boxes));
    ASSERT_TRUE(with_dialog([&](Controls& ctl) {
        ctl.fill("t", "m", true);
        click(ctl.submit);
        EXPECT_FALSE(testkit_wx::dialog_ended(*ctl.dialog));
    }));
    expect_box(c.box, "Error", wxICON_ERROR);
}

// 201 counts as a failure although HTTP classes it as a success. An empty body leaves the space
// after the status, and in ServerError the valid pair \xC3\xA9 is kept while the stray byte \xff
// becomes U+FFFD.
INSTANTIATE_TEST_SUITE_P(
    Cases, FeedbackAnswer,
    ::testing::Values(AnswerCase{"Created", 201, "created", "Failed to submit: 201 created"},
                      AnswerCase{"CreatedEmpty", 201, "", "Failed to submit: 201 "},
                      AnswerCase{"ServerError", 500, "caf\xC3\xA9 \xff", "Failed to submit: 500 caf\xC3\xA9 \xEF\xBF\xBD"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Feedback, SilentServerIsARequestFailureAndSubmitSendsAgain) {
    endpoint.hold_answers();
    plan.then(links_test::answer_box(boxes));
    plan.then(links_test::answer_box(boxes));
    std::string first_time;
    ASSERT_TRUE(with_dialog([&](Controls& c) {
        c.fill("t", "m", true);
        click(c.submit);
        // Read between the clicks, while last() still means the first request. The second must
        // carry a different time, which shows that the payload is built anew for each click.
        first_time = last(endpoint)["system_info_client"]["report_time_client_utc"];
        click(c.submit);
        EXPECT_FALSE(testkit_wx::dialog_ended(*c.dialog));
    }));
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].message.rfind("Request failed: ", 0), 0u) << boxes[0].message;
    EXPECT_EQ(count(endpoint), 2u);
    EXPECT_NE(last(endpoint)["system_info_client"]["report_time_client_utc"], first_time);
}

// A large attachment over a slow uplink takes longer than the wait for an answer: it is sent
// while it keeps moving, and the answer that follows is told as it is.
TEST_F(Feedback, LargeAttachmentOnASlowUplinkArrivesWholeAndIsToldSubmitted) {
    if (platform::os::is_windows)
        GTEST_SKIP() << "wine's sockets are the host's, whose send buffer takes megabytes of the body at once, and "
                        "WinHTTP leaves no way to bound it: the client there sees the body sent long before a slow "
                        "server has read it";
    // The upload must outlast this timeout to prove anything. The 30,000 lines of 100 bytes make
    // 3,000,000 bytes, which at 160,000 bytes a second take about 19 seconds, and the file is
    // still below the attachment limit.
    feedback::settings().timeout_seconds = 15;
    endpoint.take_body_at(160 * 1000);
    std::string log;
    for (int i = 0; i < 30000; ++i) log += std::string(99, 'x') + "\n";
    const std::string path = log_file("large.log", log);
    plan.then(links_test::answer_box(boxes));
    ASSERT_TRUE(with_dialog([&](Controls& c) {
        c.fill("t", "m", true);
        c.path->SetValue(wxString::FromUTF8(path));
        click(c.submit);
        EXPECT_TRUE(testkit_wx::dialog_ended(*c.dialog));
    }));
    expect_box("Feedback submitted successfully!", "Success", wxICON_INFORMATION);
    const auto received = endpoint.received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_GT(received[0].body_took, std::chrono::seconds(15)) << "the upload was not slow enough to show anything";
    // The line feed that ends the last line adds no empty entry, so 30,000 lines give exactly
    // 30,000 elements.
    EXPECT_EQ(json::parse(received[0].body)["file_content"].size(), 30000u);
}

struct RedirectCase {
    const char* name;
    int status;
    bool resent;  // the payload goes again to where the redirect points
};

class FeedbackRedirect : public Feedback, public ::testing::WithParamInterface<RedirectCase> {};

// A redirect that would send a GET without the payload is no submission, whatever the page it
// leads to answers; one that sends the payload again is followed.
TEST_P(FeedbackRedirect, IsASubmissionOnlyWhereThePayloadIsSentAgain) {
    const RedirectCase& c = GetParam();
    endpoint.redirect(c.status);
    plan.then(links_test::answer_box(boxes));
    ASSERT_TRUE(with_dialog([&](Controls& ctl) {
        ctl.fill("t", "m", true);
        click(ctl.submit);
        EXPECT_EQ(testkit_wx::dialog_ended(*ctl.dialog), c.resent);
    }));
    const auto received = endpoint.received();
    if (c.resent) {
        expect_box("Feedback submitted successfully!", "Success", wxICON_INFORMATION);
        ASSERT_EQ(received.size(), 2u);
        EXPECT_EQ(received[1].path, "/landing");
        EXPECT_EQ(received[1].method, "POST");
        EXPECT_EQ(received[1].body, received[0].body);
    } else {
        expect_box("Failed to submit: " + std::to_string(c.status) + " moved", "Error", wxICON_ERROR);
        EXPECT_EQ(received.size(), 1u) << "the redirect was followed to " << received.back().path;
    }
}

// 307 and 308 require the method and body to be kept. After 303, and by common practice after 301
// and 302, a client goes on with a GET, which would drop the payload.
INSTANTIATE_TEST_SUITE_P(Cases, FeedbackRedirect,
                         ::testing::Values(RedirectCase{"Moved", 301, false}, RedirectCase{"Found", 302, false},
                                           RedirectCase{"SeeOther", 303, false},
                                           RedirectCase{"Temporary", 307, true},
                                           RedirectCase{"Permanent", 308, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A server's long error page is shown by its beginning, cut at a character's end, its control
// characters as text; the window waits neither for the page nor for the box.
TEST_F(Feedback, LongErrorAnswerShowsItsBeginningAtOnce) {
    const std::string e_acute = "\xC3\xA9";
    // The length is given because the zero byte inside would otherwise end the string early: 8
    // characters of "line one", 2 of line break, 3 of "NUL", the zero byte and 5 of "here " make
    // 19.
    std::string page = std::string("line one\r\nNUL\0here ", 19);
    while (page.size() < 15u * 1000 * 1000) page += e_acute;
    endpoint.answer(500, page);
    std::string shown = "line one\nNUL\\x00here ";
    // The first 2,000 characters of the page are shown: 19 from the opening and 1,981 times the
    // two-byte character. They are counted as sent, before \r\n shrinks to \n and the zero byte
    // grows to the four characters \x00.
    for (int i = 19; i < 2000; ++i) shown += e_acute;
    std::chrono::steady_clock::time_point pressed, box_shown, handled;
    plan.then([&](wxDialog& d) {
        box_shown = std::chrono::steady_clock::now();
        return links_test::answer_box(boxes)(d);
    });
    ASSERT_TRUE(with_dialog([&](Controls& c) {
        c.fill("t", "m", true);
        pressed = std::chrono::steady_clock::now();
        click(c.submit);
        handled = std::chrono::steady_clock::now();
    }));
    expect_box("Failed to submit: 500 " + shown, "Error", wxICON_ERROR);
    EXPECT_LT(box_shown - pressed, std::chrono::seconds(2));
    EXPECT_LT(handled - box_shown, std::chrono::milliseconds(500)) << "the window waited after the box";
}

TEST_F(Feedback, TextsFollowTheLanguage) {
    config::set_global_language("id");
    plan.then(links_test::answer_box(boxes));
    ASSERT_TRUE(with_dialog([&](Controls& c) {
        EXPECT_EQ(c.dialog->GetTitle().utf8_string(), "Kirim Masukan");
        EXPECT_EQ(c.submit->GetLabel().utf8_string(), "Kirim");
        click(c.submit);
    }));
    // The language is global, so it is set back for the tests that follow. The box was recorded
    // while it was open and keeps its Indonesian text.
    config::set_global_language("en");
    expect_box("Judul dan Pesan wajib diisi.", "Kesalahan", wxICON_ERROR);
}

// The consent text once wrapped made the dialog 2,314 px wide in English and 2,655 px in
// Indonesian: it must fit the smallest screen the calendar is used on, every control inside it.
TEST_F(Feedback, FitsA1024By768ScreenInBothLanguages) {
    const wxSize screen(1024, 768);
    for (const char* lang : {"en", "id"}) {
        SCOPED_TRACE(lang);
        config::set_global_language(lang);
        const std::string consent = config::get_translation_func()(
            "By submitting this feedback, you confirm that the information you provide is truthful, "
            "relevant, and intended to help improve this application. Irrelevant or misleading "
            "submissions, including spam or inappropriate content, may be disregarded. By continuing, you "
            "agree to our terms and conditions regarding data usage during the beta testing phase.");
        ASSERT_TRUE(with_dialog([&](Controls& c) {
            const wxSize size = c.dialog->GetSize();
            EXPECT_LE(size.x, screen.x);
            EXPECT_LE(size.y, screen.y);
            // Children's rectangles are relative to the client area, so the comparison starts at
            // (0, 0) and leaves out the title bar and borders.
            const wxRect inside(wxPoint(0, 0), c.dialog->GetClientSize());
            for (wxWindow* w : c.dialog->GetChildren()) {
                EXPECT_TRUE(inside.Contains(w->GetRect()))
                    << w->GetLabel().utf8_string().substr(0, 30) << " lies outside the dialog";
            }
            // The dialog stays narrow: the consent is shown in several lines (by line breaks in
            // the label where the toolkit cannot wrap a check box itself), and it is the whole
            // translated text apart from those.
            EXPECT_LE(size.x, 600);
            EXPECT_GT(c.agree->GetSize().y, 2 * c.agree->GetCharHeight());
            wxString label = c.agree->GetLabel();
            label.Replace("\n", " ");
            EXPECT_EQ(label.utf8_string(), consent);
        }));
    }
    config::set_global_language("en");
}

TEST_F(Feedback, EscapeEndsTheDialogAsCancelDoes) {
    ASSERT_TRUE(with_dialog([&](Controls& c) {
        c.fill("typed", "text", true);
        // The hook event starts at the focused control and climbs to the dialog. An ordinary key
        // is tried first, from the multi-line text and from the check box, so a handler that
        // closed on every key would be caught before Escape is sent.
        for (wxWindow* focus : std::vector<wxWindow*>{c.message, c.agree}) {
            wxKeyEvent other(wxEVT_CHAR_HOOK);
            other.m_keyCode = 'x';
            other.SetEventObject(focus);
            focus->HandleWindowEvent(other);
            EXPECT_FALSE(testkit_wx::dialog_ended(*c.dialog)) << "a key other than Escape ended the dialog";
        }
        wxKeyEvent escape(wxEVT_CHAR_HOOK);
        escape.m_keyCode = WXK_ESCAPE;
        escape.SetEventObject(c.message);
        c.message->HandleWindowEvent(escape);
        EXPECT_TRUE(testkit_wx::dialog_ended(*c.dialog));
    }));
    EXPECT_EQ(dialog_result, wxID_CANCEL);
    testkit_wx::settle();
    EXPECT_EQ(count(endpoint), 0u);
    EXPECT_TRUE(testkit::spoken_texts().empty());
}

TEST_F(Feedback, ClientAddressIsDottedOrNotAvailable) {
    EXPECT_EQ(frame->get_ip(), "127.0.0.1");
    // Changed while the frame is open: get_ip() has to follow the setting as it is at the call,
    // and it answers N/A for an unusable address. The submission below still goes out with that
    // text.
    feedback::settings().ip_probe_address = "not an address";
    EXPECT_EQ(frame->get_ip(), "N/A");
    plan.then(links_test::answer_box(boxes));
    ASSERT_TRUE(with_dialog([&](Controls& c) {
        c.fill("t", "m", true);
        click(c.submit);
    }));
    EXPECT_EQ(last(endpoint)["system_info_client"]["self._ip_address"], "N/A");
}

}  // namespace
