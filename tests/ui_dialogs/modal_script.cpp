/*
 * Feeds planned steps to modal dialogs through wxWidgets' modal hook. Enter takes the front of the
 * queue and either returns a result at once, so the dialog is not shown, or returns wxID_NONE and
 * queues the step for the dialog's own event loop. Such a dialog is remembered in open_ until
 * Exit, under a one-shot timer that reports and cancels it.
 */
#include "modal_script.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>

#include "testkit_wx.h"

namespace dialogs_test {

namespace {
constexpr int WATCHDOG_MS = 5000;
}

ModalScript::ModalScript() {
    watchdog_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
        if (open_ && !testkit_wx::dialog_ended(*open_)) {
            ADD_FAILURE() << "dialog \"" << open_->GetTitle().utf8_string() << "\" left open";
            open_->EndModal(wxID_CANCEL);
        }
    });
    Register();
}

ModalScript::~ModalScript() {
    watchdog_.Stop();
    Unregister();
}

void ModalScript::then(Step step) { steps_.push_back({std::move(step), nullptr}); }

void ModalScript::answer(Answer answer) { steps_.push_back({nullptr, std::move(answer)}); }

int ModalScript::Enter(wxDialog* dialog) {
    titles_.push_back(dialog->GetTitle().utf8_string());
    if (steps_.empty()) {
        ADD_FAILURE() << "unexpected dialog \"" << titles_.back() << "\"";
        return wxID_CANCEL;
    }
    Planned planned = std::move(steps_.front());
    steps_.pop_front();
    if (planned.answer) return planned.answer(*dialog);
    Step step = std::move(planned.step);
    open_ = dialog;
    watchdog_.StartOnce(WATCHDOG_MS);
    // Queued, because Enter runs before the modal loop has started and a step that called EndModal
    // now would have no loop to end.
    wxTheApp->CallAfter([dialog, step] { step(*dialog); });
    return wxID_NONE;
}

void ModalScript::Exit(wxDialog* dialog) {
    if (dialog != open_) return;
    watchdog_.Stop();
    open_ = nullptr;
}

void click(wxWindow& button) {
    wxCommandEvent event(wxEVT_BUTTON, button.GetId());
    event.SetEventObject(&button);
    button.HandleWindowEvent(event);
}

bool press_key(wxWindow& focus, int key_code) {
    wxKeyEvent event(wxEVT_CHAR_HOOK);
    event.m_keyCode = key_code;
    event.SetEventObject(&focus);
    focus.HandleWindowEvent(event);
    return !event.GetSkipped();
}

}  // namespace dialogs_test
