#pragma once
// The built calendar run from a fresh program folder on the test's display, driven by keys. On
// Linux the keys go through xdotool (posix/calendar_process.cpp); on Windows (under wine) through
// the system's own input, to windows found in the process's window list
// (windows/calendar_process.cpp, tests/testkit_wx/win_driver.h).
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "testkit.h"

class CalendarProcess {
public:
    // How the calendar speaks: with no screen-reader library (its download fails, so each text is
    // a line on standard output), or through the tests' recording stand-in for the library,
    // placed in the program folder and loaded through the real path (Windows only).
    enum class Speech { none, stand_in };

    // Where the calendar fetches from before its window, in place of its build settings: the
    // calendar built for the tests then runs (tests/startup/stand_in), which takes them from its
    // environment. An empty value keeps the build's.
    struct Servers {
        std::string library_url;       // the speech library's download address
        std::string update_base_url;   // the update folder, ending in "/"
        std::string maker_public_key;  // the key Updater.exe is checked with
    };

    // A program folder with the executable, its sounds and catalogues, and nothing else.
    explicit CalendarProcess(Speech speech = Speech::none, std::optional<Servers> servers = std::nullopt);
    ~CalendarProcess();

    const std::filesystem::path& dir() const { return dir_.path(); }
    // Where the program runs: its program folder unless set before start(). The stand-in for the
    // screen-reader library is placed there, where the calendar looks for it.
    void run_in(const std::filesystem::path& working_dir) { working_dir_ = working_dir; }
    const std::filesystem::path& working_dir() const { return working_dir_.empty() ? dir() : working_dir_; }
    // Starts the calendar; again after it has ended, in the same folder.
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
    // Every text spoken so far, in the order the speech library (or standard output) got them.
    std::vector<std::string> spoken() const;
    // What the system's PlaySound was asked for so far (Windows, with the stand-in: the calendar
    // built for these runs records each call before it makes it), in order.
    struct PlayCall {
        std::string flags;  // "purge" or "file|async" (and any other flag, named)
        std::wstring name;  // as PlaySound received it; empty for no sound
        bool opens;         // the multimedia file API behind PlaySound opens that name
        std::filesystem::path file;  // the file that name names, by its long name
    };
    std::vector<PlayCall> play_calls() const;
    // Waits until each of `texts` has been spoken after the first `from` texts, in any order (each
    // text is spoken from a thread of its own); returns the count of texts spoken up to the last
    // of them, or nullopt after `seconds`.
    std::optional<std::size_t> wait_spoken(const std::vector<std::string>& texts, std::size_t from = 0,
                                           int seconds = 10) const;

private:
    // The running program as each system knows it.
    struct Impl;
    // The environment that points the calendar built for the tests at `servers_` (name, value).
    std::vector<std::pair<std::string, std::string>> server_variables() const;

    testkit::TempDir dir_;
    std::filesystem::path working_dir_;
    Speech speech_;
    std::optional<Servers> servers_;
    bool ended_ = false;
    std::unique_ptr<Impl> impl_;
};

// The main window's title in English.
inline const std::string CALENDAR_TITLE = "Velkaro - v1.0.0-Beta.3";
// The exit confirmation's title in either language of a run.
inline const std::string CONFIRM_EXIT_TITLE = "^(Confirm Exit|Konfirmasi Keluar)$";
// Q asks to quit; Return answers the confirmation with its default, Yes.
void close_by_keys(CalendarProcess& calendar, const std::string& window);
