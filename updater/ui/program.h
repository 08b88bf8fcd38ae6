#pragma once
// The program: the command line, the toolkit without its main loop, the update check's windows.
#include <string>
#include <vector>

#include "topics.h"

namespace updater {

// The download thread's messages are published on the GUI thread, when the dialog's modal loop
// runs the queued call: the program's settings().post_message.
void post_on_gui_thread(const std::string& topic, const topics::Values& values);

// The whole update check with its dialogs, guarded: a failure the core does not report itself
// ends in the critical-failure box. Needs the toolkit's application object.
void run_update_check();

// The whole life of the process; `args` is the command line, the program first. Returns the
// exit status.
int main(const std::vector<std::string>& args);

}  // namespace updater
