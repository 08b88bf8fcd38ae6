#pragma once
// Processes: the list with image names, forced termination, waiting for an end, and starting a
// program the way the desktop's "open" does.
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

// Starts the executable at `path` (relative paths against the current working directory) with no
// arguments, in the current working directory, and returns without waiting or keeping a handle.
// Throws Error with the system's reason when it cannot be started.
void open_executable(const std::filesystem::path& path);

}  // namespace platform::process
