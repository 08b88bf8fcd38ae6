// The two dialogs under Xvfb: layout texts, the selection total, cancel and close, listeners.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/scrolwin.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include <limits>

#include "NoUpdateDialog.h"
#include "UpdateDialog.h"
#include "kit.h"

using namespace updater;

namespace {

// The handler has run when this returns. The event goes straight to the window, so a disabled
// button reacts too, which NothingTickedIsReportedAndChangesNothing relies on.
void click(wxWindow* button) {
    wxCommandEvent ev(wxEVT_BUTTON, button->GetId());
    ev.SetEventObject(button);
    button->ProcessWindowEvent(ev);
}

// SetValue changes the box without sending an event, so the event that makes the dialog recount is
// sent by hand, after the value is in place.
void set_tick(wxCheckBox* box, bool value) {
    box->SetValue(value);
    wxCommandEvent ev(wxEVT_CHECKBOX, box->GetId());
    ev.SetEventObject(box);
    ev.SetInt(value);
    box->ProcessWindowEvent(ev);
}

// Runs the dialog's own modal loop with `script` queued in it; a dialog still open after a few
// seconds is ended with wxID_ABORT, so a fault never hangs the suite.
int run_modal(wxDialog* dialog, std::function<void()> script) {
    // Lives on the stack: leaving the function destroys the timer, so it cannot fire later on a
    // dialog that is gone.
    wxTimer guard;
    guard.Bind(wxEVT_TIMER, [dialog](wxTimerEvent&) {
        if (dialog->IsModal()) dialog->EndModal(wxID_ABORT);
    });
    guard.StartOnce(5000);
    // ShowModal blocks, so the script has to be queued before it; the modal loop then runs it as a
    // pending call, with the dialog already modal.
    wxTheApp->CallAfter(std::move(script));
    // make() has already shown the dialog; hiding it leaves the showing to ShowModal.
    dialog->Hide();
    return dialog->ShowModal();
}

// Walks depth first, a parent before its own children, so controls nested in panels or in the
// scrolled list are found as well. The cast also accepts classes derived from W.
template <typename W>
std::vector<W*> children_of(wxWindow* root) {
    std::vector<W*> out;
    for (wxWindow* child : root->GetChildren()) {
        if (auto* w = dynamic_cast<W*>(child)) out.push_back(w);
        auto deeper = children_of<W>(child);
        out.insert(out.end(), deeper.begin(), deeper.end());
    }
    return out;
}

// GetLabel keeps the mnemonic marks, which is why the expected texts read "&Close" or "&Batal".
// Tests about literal ampersands use GetLabelText instead.
std::string label(wxWindow* w) { return w->GetLabel().utf8_string(); }

}  // namespace

// Topics are shared by the whole process, so listeners of an earlier test are dropped first.
// wxID_NONE tells the hook's caller to go on and really show the dialog; message boxes are still
// answered by the recorder, since Enter handles them before it looks at on_dialog.
struct Dialogs : testing::Test {
    kit::BoxRecorder boxes;
    void SetUp() override {
        topics::reset();
        boxes.on_dialog = [](wxDialog*) { return wxID_NONE; };  // the real modal loop
    }
};

TEST_F(Dialogs, NoUpdateDialogInformsAndClosesByItsButton) {
    auto* dialog = new NoUpdateDialog(nullptr);
    EXPECT_EQ(label(dialog), "Updater");
    auto texts = children_of<wxStaticText>(dialog);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(label(texts[0]), "There is no update available. \nYou already uses the latest version.");
    auto buttons = children_of<wxButton>(dialog);
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_EQ(label(buttons[0]), "&Close");
    // The button's handler must end the modal loop itself; if it did not, the guard would end it
    // and the result would be wxID_ABORT.
    EXPECT_EQ(run_modal(dialog, [&] { click(buttons[0]); }), wxID_CANCEL);
    dialog->Destroy();
    EXPECT_TRUE(boxes.boxes.empty());
}

struct UpdateDialogs : Dialogs {
    UpdateDialog* dialog = nullptr;
    // Shown, as in its modal loop: a box takes a visible window only as its parent.
    void make(const std::vector<OutdatedEntry>& files) {
        dialog = new UpdateDialog(nullptr, "v2: fixes", files);
        dialog->Show();
    }
    // A test that destroys the dialog itself has to null the pointer, or it would be destroyed
    // twice. Destroy only schedules the deletion of a top-level window, so the pump carries it out
    // while the fixture's recorder still exists.
    void TearDown() override {
        if (dialog) dialog->Destroy();
        kit::pump();
    }
    // Sizes chosen for an exact total: 1024 + 2048 + 1536 = 4608 bytes, shown as 4.5 KB.
    std::vector<OutdatedEntry> three() {
        return {{"a.txt", 1024, "1"}, {"sub/dir/b.txt", 2048, "2"}, {"c.txt", 1536, "3"}};
    }
};

TEST_F(UpdateDialogs, TotalOfTheTickedFilesOnTheUpdateButton) {
    make(three());
    EXPECT_EQ(label(dialog), "Update Available");
    EXPECT_EQ(label(dialog->update_button), "&Update now");  // until the queued relabel runs
    kit::pump();
    EXPECT_EQ(label(dialog->update_button), "&Update Now (4.5 KB)");
    // Compares the real width with the width the current label needs; a relabel without a new
    // layout would keep the narrower size of "&Update now".
    EXPECT_GE(dialog->update_button->GetSize().GetWidth(), dialog->update_button->GetBestSize().GetWidth())
        << "the longer label is cut off";
    EXPECT_TRUE(dialog->update_button->IsEnabled());
    ASSERT_EQ(dialog->update_checkboxes_data.size(), 3u);
    EXPECT_EQ(label(dialog->update_checkboxes_data[1].checkbox), "sub/dir/b.txt");
    auto texts = children_of<wxStaticText>(dialog);
    std::vector<std::string> shown;
    for (auto* t : texts) shown.push_back(label(t));
    for (std::string want : {"Changelog:", "1.0 KB", "2.0 KB", "1.5 KB", "Status: Ready", "Overall progress:"})
        EXPECT_NE(std::find(shown.begin(), shown.end(), want), shown.end()) << want;

    for (auto& f : dialog->update_checkboxes_data) set_tick(f.checkbox, false);
    EXPECT_EQ(label(dialog->update_button), "&Update Now (0.0 B)");
    EXPECT_FALSE(dialog->update_button->IsEnabled());
    // Index 2 is c.txt with 1536 bytes, so its tick alone gives 1.5 KB and enables the button
    // again.
    set_tick(dialog->update_checkboxes_data[2].checkbox, true);
    EXPECT_EQ(label(dialog->update_button), "&Update Now (1.5 KB)");
    EXPECT_TRUE(dialog->update_button->IsEnabled());
}

// Both halves show the same "0.0 B", so the total cannot decide whether there is something to
// update. The button follows the number of ticked files: one file of 0 bytes enables it, no file
// disables it.
TEST_F(UpdateDialogs, ZeroByteFileCountsAsChosenAndEmptyListDoesNot) {
    make({{"empty.txt", 0, "0"}});
    kit::pump();
    EXPECT_EQ(label(dialog->update_button), "&Update Now (0.0 B)");
    EXPECT_TRUE(dialog->update_button->IsEnabled());
    // The first dialog is destroyed here because make() overwrites the pointer and TearDown sees
    // just the second one.
    dialog->Destroy();
    make({});
    kit::pump();
    EXPECT_EQ(label(dialog->update_button), "&Update Now (0.0 B)");
    EXPECT_FALSE(dialog->update_button->IsEnabled());
}

TEST_F(UpdateDialogs, NothingTickedIsReportedAndChangesNothing) {
    make(three());
    kit::pump();
    for (auto& f : dialog->update_checkboxes_data) set_tick(f.checkbox, false);
    // The button is disabled by now, so this reaches the handler's own check for an empty choice,
    // behind the one the button gives.
    click(dialog->update_button);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "No files selected to be updated.");
    EXPECT_EQ(boxes.boxes[0].caption, "Info");
    EXPECT_EQ(boxes.boxes[0].style & wxICON_INFORMATION, wxICON_INFORMATION);
    EXPECT_EQ(boxes.boxes[0].parent, dialog);
    // The handler must return before it touches any state: no batch is marked as running and the
    // status, labels and checkboxes stay as they were.
    EXPECT_FALSE(dialog->is_updating_flag);
    EXPECT_EQ(label(dialog->status_text), "Status: Ready");
    EXPECT_FALSE(dialog->update_button->IsEnabled());
    EXPECT_EQ(label(dialog->cancel_button), "&Batal");
    EXPECT_TRUE(dialog->update_checkboxes_data[0].checkbox->IsEnabled());
}

TEST_F(UpdateDialogs, CancelClosesAtOnceUnlessADownloadRuns) {
    make(three());
    // Ending the modal loop does not delete the dialog, so the same object is run twice more
    // below.
    EXPECT_EQ(run_modal(dialog, [&] { click(dialog->cancel_button); }), wxID_CANCEL);
    EXPECT_TRUE(boxes.boxes.empty());

    dialog->is_updating_flag = true;
    // No thread is started; the shared flag alone makes the dialog believe that a worker is alive.
    // It is set together with is_updating_flag to bring up the question.
    dialog->download_thread = UpdateDialog::DownloadThread{std::make_shared<std::atomic<bool>>(true)};
    // Taken from the front: the first click gets No and leaves the dialog open, the second gets
    // Yes and closes it.
    boxes.yes_no_answers = {wxID_NO, wxID_YES};
    bool open_after_no = false;
    std::string status_after_no;
    int result = run_modal(dialog, [&] {
        click(dialog->cancel_button);
        // Read inside the script, between the two clicks, because the second click ends the modal
        // state and replaces the status text.
        open_after_no = dialog->IsModal();
        status_after_no = label(dialog->status_text);
        click(dialog->cancel_button);
    });
    EXPECT_EQ(result, wxID_CANCEL);
    EXPECT_TRUE(open_after_no);
    EXPECT_EQ(status_after_no, "Status: Ready");
    EXPECT_EQ(label(dialog->status_text), "Status: The update is canceled by the user.");
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[0].text, "The app is updating. Are you sure you want to close and cancel the update anyway?");
    EXPECT_EQ(boxes.boxes[0].caption, "Confirmation");
    EXPECT_EQ(boxes.boxes[0].style & (wxYES_NO | wxICON_QUESTION), wxYES_NO | wxICON_QUESTION);
    EXPECT_EQ(boxes.boxes[0].parent, dialog);

    // The worker has ended: no question any more.
    dialog->download_thread->running->store(false);
    // The queue of answers is empty now, so a question would be answered No, the dialog would stay
    // open and the guard would end it with wxID_ABORT. Result and box count would both give it
    // away.
    EXPECT_EQ(run_modal(dialog, [&] { click(dialog->cancel_button); }), wxID_CANCEL);
    EXPECT_EQ(boxes.boxes.size(), 2u);
}

// Messages published on this thread are handled before publish returns, so the controls are
// checked without pumping.
TEST_F(UpdateDialogs, StatusAndProgressMessagesReachTheControls) {
    make(three());
    topics::publish(UPDATE_STATUS_TOPIC, {{"status_message", "Mengunduh a.txt..."}});
    EXPECT_EQ(label(dialog->status_text), "Status: Mengunduh a.txt...");
    topics::publish(UPDATE_PROGRESS_TOPIC, {{"progress_value", std::int64_t{42}}});
    EXPECT_EQ(dialog->progress->GetValue(), 42);
    // A value above the gauge's range is cut to 100 instead of being passed on.
    topics::publish(UPDATE_PROGRESS_TOPIC, {{"progress_value", std::int64_t{400}}});
    EXPECT_EQ(dialog->progress->GetValue(), 100);
}

TEST_F(UpdateDialogs, FailedBatchReportsAndMakesTheControlsActive) {
    make(three());
    kit::pump();
    // Puts the dialog by hand into the state of a running batch, with no worker behind it, so that
    // the error message alone drives the way back.
    dialog->is_updating_flag = true;
    dialog->_set_controls_active_state(false);
    // An arbitrary value away from both ends, to show below that a failure leaves the gauge where
    // it stood.
    dialog->progress->SetValue(37);
    EXPECT_EQ(label(dialog->cancel_button), "Batalkan Update");
    EXPECT_FALSE(dialog->update_checkboxes_data[0].checkbox->IsEnabled());
    // The handler's message box is answered by the recorder, so the whole recovery is done when
    // publish returns.
    topics::publish(DOWNLOAD_ERROR_TOPIC, {{"error_message", "HTTP error saat mengunduh b.txt (404): Not Found"}});
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "Error while Updating:\nHTTP error saat mengunduh b.txt (404): Not Found");
    EXPECT_EQ(boxes.boxes[0].caption, "Update Error");
    EXPECT_EQ(boxes.boxes[0].parent, dialog);
    EXPECT_FALSE(dialog->is_updating_flag);
    EXPECT_EQ(label(dialog->status_text), "Status: Error! Unduhan gagal.");
    EXPECT_EQ(dialog->progress->GetValue(), 37);
    EXPECT_EQ(label(dialog->cancel_button), "&Batal");
    // The ticks were kept through the failure, so the total is again 1024 + 2048 + 1536 bytes and
    // the user can retry at once.
    EXPECT_EQ(label(dialog->update_button), "&Update Now (4.5 KB)");
    EXPECT_TRUE(dialog->update_button->IsEnabled());
    EXPECT_TRUE(dialog->update_checkboxes_data[0].checkbox->IsEnabled());
}

TEST_F(UpdateDialogs, CompletionWithoutTheCalendarSaysSoAndCancelThenJustCloses) {
    // Makes an empty folder the working directory before the completion message, whose handler
    // looks there for the program to start.
    kit::WorkDir dir;  // holds no Velkaro.exe
    make(three());
    kit::pump();
    dialog->is_updating_flag = true;
    dialog->_set_controls_active_state(false);
    topics::publish(DOWNLOAD_COMPLETE_TOPIC);
    // Status, gauge and buttons change as for any finished batch; that the program is absent shows
    // just in the message box.
    EXPECT_EQ(label(dialog->status_text), "Status: Update is complete! Restarting the application...");
    EXPECT_EQ(dialog->progress->GetValue(), 100);
    EXPECT_EQ(label(dialog->update_button), "UPdate");
    EXPECT_FALSE(dialog->update_button->IsEnabled());
    EXPECT_EQ(label(dialog->cancel_button), "Cancel");
    EXPECT_TRUE(dialog->cancel_button->IsEnabled());
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "Aplikasi utama Velkaro.exe tidak ditemukan setelah update.");
    EXPECT_EQ(boxes.boxes[0].caption, "Error");
    EXPECT_EQ(boxes.boxes[0].parent, dialog);

    // Unticking a.txt leaves 4608 - 1024 = 3584 bytes, or 3.5 KB. A change of ticks thus replaces
    // the label set at completion and enables the button again.
    set_tick(dialog->update_checkboxes_data[0].checkbox, false);
    EXPECT_EQ(label(dialog->update_button), "&Update Now (3.5 KB)");
    EXPECT_TRUE(dialog->update_button->IsEnabled());

    // Even with a worker that seems alive, the rebound button closes without a question.
    dialog->is_updating_flag = true;
    dialog->download_thread = UpdateDialog::DownloadThread{std::make_shared<std::atomic<bool>>(true)};
    EXPECT_EQ(run_modal(dialog, [&] { click(dialog->cancel_button); }), wxID_CANCEL);
    // The one box is still the error from the completion; closing added no question.
    EXPECT_EQ(boxes.boxes.size(), 1u);
}

TEST_F(UpdateDialogs, DestroyRemovesTheSubscriptionsAndSurvivesAFailingRemoval) {
    make(three());
    // The weak reference turns null when the window is really deleted, which is later than the
    // Destroy call.
    wxWeakRef<wxDialog> ref(dialog);
    dialog->Destroy();
    dialog = nullptr;
    // Sent before any pumping, while the dialog object still exists. It would get through if the
    // subscriptions were removed only by the destructor.
    topics::publish(UPDATE_STATUS_TOPIC, {{"status_message", "nobody listens"}});  // must not reach it
    kit::pump_until([&] { return !ref; });
    EXPECT_FALSE(ref);

    // The dialog subscribes right after the probe, so its four ids follow the probe's.
    auto probe = topics::subscribe("probe", [](const topics::Values&) {});
    // Ids are handed out one after another in the order progress, status, complete, error. If the
    // probe got 7, the dialog's are 8, 9, 10 and 11.
    make(three());
    wxWeakRef<wxDialog> second(dialog);
    // Takes the dialog's progress listener away behind its back, so its own attempt to remove that
    // id throws. As it comes first, the test shows whether the remaining three are still tried.
    topics::unsubscribe(UPDATE_PROGRESS_TOPIC, probe + 1);  // its first removal will fail
    // Opened before Destroy, because the line is printed while the subscriptions are being
    // removed.
    kit::StdoutCapture out;
    dialog->Destroy();
    dialog = nullptr;
    kit::pump_until([&] { return !second; });
    EXPECT_FALSE(second);
    EXPECT_EQ(out.text().rfind("Info/Error saat berhenti berlangganan pesan topik: ", 0), 0u) << out.text();
    const std::string printed = out.text();
    // One line for the one failed removal; the later deletion must not try again and print a
    // second one.
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1);
    // The other three were removed all the same.
    EXPECT_THROW(topics::unsubscribe(UPDATE_STATUS_TOPIC, probe + 2), topics::Error);
    // Removing an id that is already gone throws, so the exception is the proof that the dialog
    // had removed it.
    EXPECT_THROW(topics::unsubscribe(DOWNLOAD_COMPLETE_TOPIC, probe + 3), topics::Error);
    EXPECT_THROW(topics::unsubscribe(DOWNLOAD_ERROR_TOPIC, probe + 4), topics::Error);
}

TEST_F(UpdateDialogs, DeletedOrDestroyedDialogLeavesNoListener) {
    const std::vector<std::string> topics_used = {UPDATE_PROGRESS_TOPIC, UPDATE_STATUS_TOPIC, DOWNLOAD_COMPLETE_TOPIC,
                                                  DOWNLOAD_ERROR_TOPIC};
    // Both ways of ending a dialog have to unsubscribe: delete goes straight to the destructor,
    // while Destroy leaves the object alive until events are processed.
    for (bool by_delete : {true, false}) {
        make(three());
        // Exactly one also shows that the dialog of the previous round left nothing behind.
        for (const auto& t : topics_used) EXPECT_EQ(topics::listener_count(t), 1u) << t;
        wxWeakRef<wxDialog> ref(dialog);
        if (by_delete)
            delete dialog;
        else
            dialog->Destroy();
        dialog = nullptr;
        // Checked before the pump, so removal must happen within the call itself; a message
        // arriving in between would otherwise reach a window about to be deleted.
        for (const auto& t : topics_used) EXPECT_EQ(topics::listener_count(t), 0u) << t << " delete=" << by_delete;
        // After delete the reference is already null and this ends after one pump; after Destroy
        // it waits for the deletion, so the next round starts clean.
        kit::pump_until([&] { return !ref; });
    }
}

// A single ampersand in a label marks a mnemonic, and GetLabelText strips such marks. The text
// comes back whole only if each ampersand was doubled when set: "a&b.txt" has to be stored as
// "a&&b.txt", or it would read "ab.txt" here.
TEST_F(UpdateDialogs, PathWithAmpersandIsShownAsWritten) {
    make({{"a&b.txt", 5, "0"}, {"x&&y/z.txt", 5, "0"}});
    kit::pump();
    EXPECT_EQ(dialog->update_checkboxes_data[0].checkbox->GetLabelText().utf8_string(), "a&b.txt");
    EXPECT_EQ(dialog->update_checkboxes_data[1].checkbox->GetLabelText().utf8_string(), "x&&y/z.txt");
    // The stored path stays without the doubling, since it names the file and is not a label.
    EXPECT_EQ(dialog->update_checkboxes_data[0].path, "a&b.txt");
    topics::publish(UPDATE_STATUS_TOPIC, {{"status_message", "Mengunduh a&b.txt..."}});
    EXPECT_EQ(dialog->status_text->GetLabelText().utf8_string(), "Status: Mengunduh a&b.txt...");
}

// Every relabel of a button lays its row out again, so no label is cut to the width of the last.
TEST_F(UpdateDialogs, RelabelledButtonsKeepTheirWholeLabel) {
    make(three());
    kit::pump();
    auto whole = [&](wxButton* b) { return b->GetSize().GetWidth() >= b->GetBestSize().GetWidth(); };
    // The steps build on one another: the controls are switched off, then on again, then the
    // completion relabels both buttons. The names tell which relabel cut a label.
    const std::vector<std::pair<std::string, std::function<void()>>> steps = {
        {"batch running", [&] { dialog->_set_controls_active_state(false); }},
        {"batch failed", [&] { dialog->_set_controls_active_state(true); }},
        {"batch complete", [&] { topics::publish(DOWNLOAD_COMPLETE_TOPIC); }},
    };
    // Has to exist before the loop, because the last step looks for the program in the working
    // directory.
    kit::WorkDir dir;  // holds no Velkaro.exe: completion only says so
    for (const auto& [name, step] : steps) {
        step();
        EXPECT_TRUE(whole(dialog->cancel_button)) << name << ": " << label(dialog->cancel_button);
        EXPECT_TRUE(whole(dialog->update_button)) << name << ": " << label(dialog->update_button);
    }
    // Shows that the last step really took effect and the widths were measured on the completion
    // labels.
    EXPECT_EQ(label(dialog->cancel_button), "Cancel");
}

// Sizes that reach the dialog can be as large as a number holds; the total never wraps.
TEST_F(UpdateDialogs, HugeSizesGiveAHugeTotal) {
    // The sum stops at the largest 64-bit value. That is about 2^63 bytes, and divided by 2^50 it
    // gives 8192.0 PB; an unlimited sum of the two big files would show 16384.0 PB, a wrapped one
    // something negative or tiny. The 13 bytes of c.txt come after the limit is reached, so adding
    // to a full total is covered too.
    constexpr auto most = std::numeric_limits<std::int64_t>::max();
    make({{"a.bin", most, "1"}, {"b.bin", most, "2"}, {"c.txt", 13, "3"}});
    kit::pump();
    EXPECT_EQ(label(dialog->update_button), "&Update Now (" + format_size(static_cast<double>(most)) + ")");
    EXPECT_EQ(format_size(static_cast<double>(most)), "8192.0 PB");
}

TEST_F(UpdateDialogs, LongListScrollsVerticallyOnly) {
    std::vector<OutdatedEntry> many;
    // Eighty rows are far more than the window is tall, so the list has to scroll.
    for (int i = 0; i < 80; ++i) many.push_back({"file" + std::to_string(i) + ".txt", 10, "0"});
    make(many);
    kit::pump();
    // The checkboxes must be direct children of the scrolled window; a panel between them would
    // make this cast give null.
    auto* list = dynamic_cast<wxScrolledWindow*>(dialog->update_checkboxes_data[0].checkbox->GetParent());
    ASSERT_NE(list, nullptr);
    int step_x = -1, step_y = -1;
    // A horizontal step of 0 switches sideways scrolling off, and the vertical step is 20 pixels.
    list->GetScrollPixelsPerUnit(&step_x, &step_y);
    EXPECT_EQ(step_x, 0);
    EXPECT_EQ(step_y, 20);
    // The content must be taller than the visible part and the scrollbar must know it; a missing
    // layout after filling the list would fail here.
    EXPECT_GT(list->GetVirtualSize().y, list->GetClientSize().y);
    EXPECT_GT(list->GetScrollRange(wxVERTICAL), 0);
}
