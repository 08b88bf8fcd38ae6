// The Windows side of the calendar process: CreateProcess with the standard streams in files,
// the windows found in the system's window list and keys typed through its input queue.
#include "calendar_process.h"

#include <gtest/gtest.h>

#include "calendar_window.h"
#include "fake_speech.h"
#include "platform/fs.h"
#include "win_driver.h"

namespace fs = std::filesystem;

struct CalendarProcess::Impl {
    std::unique_ptr<win_driver::Process> process;
};

CalendarProcess::CalendarProcess(Speech speech) : speech_(speech), impl_(std::make_unique<Impl>()) {
    fs::path build(VK_BUILD_DIR);
    // The calendar of the stand-in run is the same program, built to trust the stand-in too.
    fs::path exe = speech_ == Speech::stand_in ? fs::path(VK_STAND_IN_CALENDAR) : build / "Velkaro.exe";
    fs::copy_file(exe, dir() / "Velkaro.exe");
    for (const auto* folder : {"sounds", "locales"}) {
        auto name = platform::fs::path_from_utf8(folder);
        if (fs::exists(build / name)) fs::copy(build / name, dir() / name, fs::copy_options::recursive);
    }
    if (speech_ == Speech::stand_in) fs::copy_file(testkit::speech_recorder_library(), dir() / "nvdaControllerClient32.dll");
}

CalendarProcess::~CalendarProcess() = default;

void CalendarProcess::start() {
    // The stand-in appends each text it is given to this file; the child inherits the setting.
    if (speech_ == Speech::stand_in)
        SetEnvironmentVariableW(L"VELKARO_TEST_SPOKEN_FILE", (dir() / "spoken.txt").wstring().c_str());
    try {
        impl_->process = std::make_unique<win_driver::Process>(dir() / "Velkaro.exe", std::vector<std::string>{}, dir(),
                                                         dir() / "out.txt", dir() / "err.txt");
    } catch (...) {
        SetEnvironmentVariableW(L"VELKARO_TEST_SPOKEN_FILE", nullptr);
        throw;
    }
    SetEnvironmentVariableW(L"VELKARO_TEST_SPOKEN_FILE", nullptr);
}

std::optional<std::string> CalendarProcess::wait_window(const std::string& pattern, int seconds) const {
    auto window = win_driver::wait_window(impl_->process->pid(), pattern, seconds);
    if (!window) return std::nullopt;
    return window_id(*window);
}

std::string CalendarProcess::window_title(const std::string& window) const { return win_driver::title(native_window(window)); }

void CalendarProcess::key(const std::string& window, const std::string& keys, int delay_ms) const {
    EXPECT_TRUE(win_driver::type(native_window(window), keys, delay_ms)) << "could not type " << keys;
}

std::optional<int> CalendarProcess::wait_exit(int seconds) {
    ended_ = true;
    if (auto status = impl_->process->wait(static_cast<DWORD>(seconds) * 1000)) return static_cast<int>(*status);
    // Watchdog: a program that does not end is ended, and the test fails on the missing status.
    impl_->process->end();
    return std::nullopt;
}
