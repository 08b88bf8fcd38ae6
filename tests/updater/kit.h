#pragma once
// Fixtures of the Updater's window tests: a recorder that answers every message box, and event
// pumping. The rest of the kit needs no display (updater_kit.h).
#include <wx/dialog.h>
#include <wx/modalhook.h>

#include <chrono>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "updater_kit.h"

namespace kit {

struct Box {
    std::string text;
    std::string caption;
    long style;
    wxWindow* parent;
};

// Answers every message box without showing it (OK, or the next queued Yes/No answer) and
// records it. Other dialogs go to `on_dialog`, whose result ShowModal returns.
class BoxRecorder : public wxModalDialogHook {
public:
    BoxRecorder() { Register(); }
    ~BoxRecorder() override { Unregister(); }
    std::vector<Box> boxes;
    std::deque<int> yes_no_answers;  // wxID_YES / wxID_NO
    std::function<int(wxDialog*)> on_dialog;
    std::function<void(const Box&)> on_box;  // called as each message box comes up
    std::vector<std::string> captions() const;

protected:
    int Enter(wxDialog* dialog) override;
    void Exit(wxDialog*) override {}
};

// Processes queued calls and window events until `done` holds or `limit` passes.
bool pump_until(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(5));
void pump();

}  // namespace kit
