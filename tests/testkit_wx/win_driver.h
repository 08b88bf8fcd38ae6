#pragma once
// Driving another program's windows on Windows (under wine, on the test program's own desktop):
// finding a process's windows by title, reading them, and typing into them as a user would.
// Keys are named as xdotool names them ("Right", "Next", "space", "Return", "q", "alt+u"), so a
// table of key steps serves the Linux tests and these alike.
#include <windows.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace win_driver {

// The first visible top-level window of process `pid` whose title matches the ECMAScript regular
// expression `pattern`, within `seconds`.
std::optional<HWND> wait_window(DWORD pid, const std::string& pattern, int seconds);
std::string title(HWND window);

// Brings `window` to the front and types `keys` (blank-separated, "+" joins modifiers),
// `delay_ms` apart. False when a name is unknown or the window cannot take the keyboard.
bool type(HWND window, const std::string& keys, int delay_ms = 50);

struct Control {
    std::string class_name;
    std::string text;
    RECT rect;  // in the client co-ordinates of the top-level window
    bool visible;
};
// The child windows of `window`, in the order of the window tree (creation order).
std::vector<Control> controls(HWND window);

// A program started by the test, its standard streams in files (or nowhere). Ended by the
// destructor when still running.
class Process {
public:
    Process(const std::filesystem::path& exe, const std::vector<std::string>& args, const std::filesystem::path& folder,
            const std::filesystem::path& out = {}, const std::filesystem::path& err = {});
    // Started as a command prompt starts a program: no standard streams handed over, the test
    // program's console (see Console) the one of the process that started it.
    static std::unique_ptr<Process> from_prompt(const std::filesystem::path& exe, const std::vector<std::string>& args,
                                                const std::filesystem::path& folder);
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    DWORD pid() const { return pid_; }
    // The exit status, or nullopt when it is still running after `ms`.
    std::optional<DWORD> wait(DWORD ms);
    void end();

private:
    Process() = default;
    HANDLE handle_ = nullptr;
    DWORD pid_ = 0;
};

// A console of the test program's own while this lives, as a command prompt has one, for the
// programs it starts from_prompt. (Under wine a program started from a pipe has only a stand-in
// for a console, which no other program can join.) Needs a display.
class Console {
public:
    Console();
    ~Console();
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;
    bool ready() const { return ready_; }
    // The ids of the processes attached to it, the test program's own among them.
    std::vector<DWORD> processes() const;
    // The text on its screen, one line per row, without the blanks that end each row.
    std::vector<std::string> lines() const;

private:
    bool ready_ = false;
    HANDLE streams_[3] = {};  // the standard streams before
};

// The ids of the running processes whose image name is `name` (in any letter case).
std::vector<DWORD> processes_named(const std::string& name);

// A UTF-8 text from a wide Windows one, and back.
std::string utf8(const std::wstring& text);
std::wstring wide(const std::string& text);

}  // namespace win_driver
