#pragma once
// The calendar window with what its links reach replaced by stand-ins: a recording program for
// Updater.exe and the browser opener, scripted answers to modal dialogs, a fake feedback server.
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <wx/modalhook.h>

#include "testkit_wx.h"

class wxDialog;
class wxWindow;

namespace links_test {

// One run of the recording program: its own path, its arguments and its working directory.
struct Run {
    std::string argv0;
    std::vector<std::string> args;
    std::string cwd;
};

// Places the recording program (a program of the system under test) at `program`; each run of
// it writes one record into the folder "records" beside it and ends.
void place_recording_program(const std::filesystem::path& program);
// The runs recorded so far by the recording program at `program`, in no particular order.
std::vector<Run> recorded_runs(const std::filesystem::path& program);
// Pumps until `count` runs have been recorded.
bool wait_for_runs(const std::filesystem::path& program, std::size_t count);

// Answers the modal dialogs shown while it lives, one step per dialog in order. A step returns
// the dialog's result, or wxID_NONE to let it run (then it schedules its own work inside the
// dialog's loop). A dialog without a step fails the test and is cancelled, so nothing hangs.
class ModalPlan : public wxModalDialogHook {
public:
    using Step = std::function<int(wxDialog&)>;
    ModalPlan() { Register(); }
    ~ModalPlan() override { Unregister(); }
    void then(Step step) { steps_.push_back(std::move(step)); }
    // A step for the very next dialog, before those already planned.
    void first(Step step) { steps_.push_front(std::move(step)); }
    std::size_t pending() const { return steps_.size(); }

protected:
    int Enter(wxDialog* dialog) override;
    void Exit(wxDialog*) override {}

private:
    std::deque<Step> steps_;
};

// What a message box showed.
struct Box {
    std::string message;
    std::string caption;
    long style = 0;
    wxWindow* parent = nullptr;
};
// A step that records a message box into `out` and closes it with OK.
ModalPlan::Step answer_box(std::vector<Box>& out);

}  // namespace links_test
