#pragma once
// Stopping the calendar before its files are replaced, and starting it again afterwards.
#include <chrono>

class wxWindow;

namespace updater {

// How long each calendar process is waited for after its termination; tests shorten it.
extern std::chrono::milliseconds TERMINATE_WAIT;

// Ends every process whose image name is MAIN_APP (letter case aside), one after another in
// ascending process id, each waited for up to TERMINATE_WAIT. Reports problems in boxes and
// never fails toward its caller.
void terminate_main_app();

// Starts MAIN_APP from the working directory, without waiting; the boxes have `parent`.
void restart_main_app(wxWindow* parent);

}  // namespace updater
