#pragma once
// Copies of the argument recorder (echo/echo.h) under the names and in the folders a test needs,
// and what such a copy recorded.
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace echo_kit {

struct Record {
    long pid = 0;
    std::vector<std::string> args;
};

// The recorder copied into `folder` (created) as `name`, plus the system's program extension.
std::filesystem::path copy_echo(const std::filesystem::path& folder, const std::string& name);

// What the copy at `program` recorded, once its record appears; nullopt after `timeout`.
std::optional<Record> wait_for_record(const std::filesystem::path& program,
                                      std::chrono::milliseconds timeout = std::chrono::seconds(20));

// Ends a process started by a test when the test ends, however it ends.
class Stopper {
public:
    explicit Stopper(long pid) : pid_(pid) {}
    ~Stopper();
    Stopper(const Stopper&) = delete;
    Stopper& operator=(const Stopper&) = delete;

private:
    long pid_;
};

}  // namespace echo_kit
