#pragma once
// The stand-in for a program the calendar starts (Updater.exe, the browser opener): it notes how
// it was started and ends.
#include <string>
#include <vector>

namespace recorder {

// Writes "argv0=", one "arg=" per argument and "cwd=" lines (UTF-8) into records/run-<pid>
// beside the program; the file appears whole. Returns the exit status.
int record_run(const std::string& argv0, const std::vector<std::string>& args, long pid);

}  // namespace recorder
