#pragma once
// Stopping the calendar before its files are replaced, and starting it again afterwards.
#include "report.h"

namespace updater {

// Ends every process whose image name is MAIN_APP (letter case aside), one after another in
// ascending process id, each waited for up to settings().terminate_wait. Reports each problem
// as it happens and never fails toward its caller.
void terminate_main_app(Report& report);

// Starts MAIN_APP from the working directory, without waiting; reports why it could not.
void restart_main_app(Report& report);

}  // namespace updater
