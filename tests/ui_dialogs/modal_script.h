#pragma once
// Answers the modal dialogs a command opens, one scripted step per dialog, in order.
//
// A step runs inside the dialog's own modal loop once it is running, so the dialog's real
// handlers (buttons, char hook, EndModal) do the work. A dialog nobody expected, or one a step
// leaves open, fails the test and is cancelled so the test cannot hang.
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/timer.h>

namespace dialogs_test {

class ModalScript : public wxModalDialogHook {
public:
    using Step = std::function<void(wxDialog&)>;
    // Decides the dialog's result before it is shown (a native message box cannot be ended once
    // it runs); the dialog is then never shown.
    using Answer = std::function<int(wxDialog&)>;

    ModalScript();
    ~ModalScript() override;

    // The next dialog shown is handed to `step`, which must end it.
    void then(Step step);
    // The next dialog shown is answered by `answer` instead of being shown.
    void answer(Answer answer);
    // Titles of the dialogs shown so far.
    const std::vector<std::string>& titles() const { return titles_; }
    // Steps no dialog has used yet.
    std::size_t pending() const { return steps_.size(); }

protected:
    int Enter(wxDialog* dialog) override;
    void Exit(wxDialog* dialog) override;

private:
    struct Planned {
        Step step;
        Answer answer;
    };
    std::deque<Planned> steps_;
    std::vector<std::string> titles_;
    wxTimer watchdog_;
    wxDialog* open_ = nullptr;
};

// A button press as the toolkit delivers it.
void click(wxWindow& button);
// A key pressed while `focus` has the focus: the char hook starts at it and climbs to the dialog.
// Answers whether some handler took the key.
bool press_key(wxWindow& focus, int key_code);

}  // namespace dialogs_test
