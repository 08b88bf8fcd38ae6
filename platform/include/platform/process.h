#pragma once
// Processes: starting other programs, and, for Updater, finding and stopping them.
#include <chrono>
#include <filesystem>
#include <optional>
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

// The program's own command line as UTF-8, `argv` of main included: on Windows read again from
// the wide command line, since main's `argv` is in the ANSI code page and a folder named in
// another script would lose its letters; on POSIX systems `argv` as given.
std::vector<std::string> own_arguments(int argc, char** argv);

// The full path of an executable named `name` on PATH, or an empty text when there is none.
std::string find_in_path(const std::string& name);

// The process is gone (ended by itself, or never existed).
class NoSuchProcess : public Error {
public:
    using Error::Error;
};
// The wait for a process's end ran out of time.
class TimeoutExpired : public Error {
public:
    using Error::Error;
};

struct Entry {
    long pid = 0;
    // File name of the process's executable without its folder; empty when it may not be read.
    std::optional<std::string> image_name;
};

// Every process, in ascending order of id. A process that ends while the list is read is left
// out. Throws Error when the list itself cannot be read.
std::vector<Entry> list_processes();

// Ends the process at once (no close request). Throws NoSuchProcess or Error.
void terminate(long pid);

// Waits until the process has ended. Throws TimeoutExpired when it is still running after
// `timeout`, NoSuchProcess when there was no such process to wait for, Error otherwise.
void wait_for_exit(long pid, std::chrono::milliseconds timeout);

}  // namespace platform::process
