#pragma once
// The built calendar run from a fresh program folder on the test's display, driven by keys.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "testkit.h"

class CalendarProcess {
public:
    // A program folder with the executable, its sounds and catalogues, and nothing else.
    CalendarProcess();
    ~CalendarProcess();

    const std::filesystem::path& dir() const { return dir_.path(); }
    void start();
    // The id of the first visible window whose title matches `pattern`, within `seconds`.
    std::optional<std::string> wait_window(const std::string& pattern, int seconds) const;
    std::string window_title(const std::string& window) const;
    // Types `keys` (xdotool key names) into `window`, `delay_ms` apart.
    void key(const std::string& window, const std::string& keys, int delay_ms = 50) const;
    // The exit status, or nullopt when it has not ended within `seconds` (it is then killed).
    std::optional<int> wait_exit(int seconds);

    std::string out() const { return testkit::read_all(dir() / "out.txt"); }
    std::vector<std::string> err_lines() const;

private:
    testkit::TempDir dir_;
    std::string pid_;
    bool ended_ = false;
};
