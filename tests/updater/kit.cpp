/*
 * Plays the user's part in the window tests by stepping in as each modal dialog opens. Enter
 * records and answers message boxes and hands other dialogs to on_dialog. pump_until repeats pump
 * inside wait_until, so queued calls and deletions get done while a test waits.
 */
#include "kit.h"

#include <wx/app.h>
#include <wx/msgdlg.h>

namespace kit {

std::vector<std::string> BoxRecorder::captions() const {
    std::vector<std::string> out;
    for (const auto& b : boxes) out.push_back(b.caption);
    return out;
}

int BoxRecorder::Enter(wxDialog* dialog) {
    if (auto* box = dynamic_cast<wxMessageDialogBase*>(dialog)) {
        long style = box->GetMessageDialogStyle();
        boxes.push_back({box->GetMessage().utf8_string(), box->GetTitle().utf8_string(), style, box->GetParent()});
        // Runs before the answer is picked, so the callback can still queue one.
        if (on_box) on_box(boxes.back());
        if (!(style & wxYES_NO)) return wxID_OK;
        // A question nobody prepared for gets No.
        if (yes_no_answers.empty()) return wxID_NO;
        int answer = yes_no_answers.front();
        yes_no_answers.pop_front();
        return answer;
    }
    return on_dialog ? on_dialog(dialog) : wxID_CANCEL;
}

void pump() {
    if (!wxTheApp) return;
    wxTheApp->ProcessPendingEvents();
    wxYield();
}

bool pump_until(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    return wait_until(
        [&] {
            pump();
            return done();
        },
        limit);
}

}  // namespace kit
