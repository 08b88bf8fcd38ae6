#pragma once
// Processes: starting other programs (and, for Updater, finding and stopping them).
#include <stdexcept>
#include <string>
#include <vector>

namespace platform::process {

class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Starts argv[0] (a path, not looked up on PATH) with the remaining elements as its arguments,
// exactly as given: no shell, the caller's working directory, environment and standard streams.
// Returns once the program has been loaded; the new process is not awaited, no handle is kept,
// and it outlives the caller. Throws Error with the reason when it cannot be started (no such
// file, not executable, not a program).
void start_detached(const std::vector<std::string>& argv);

// The full path of an executable named `name` on PATH, or an empty text when there is none.
std::string find_in_path(const std::string& name);

}  // namespace platform::process
