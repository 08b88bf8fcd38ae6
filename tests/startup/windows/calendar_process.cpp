// The Windows side of the calendar process: CreateProcess with the standard streams in files,
// the windows found in the system's window list and keys typed through its input queue.
#include "calendar_process.h"

#include <gtest/gtest.h>

#include <sstream>

#include "calendar_window.h"
#include "fake_speech.h"
#include "platform/env.h"
#include "platform/fs.h"
#include "win_driver.h"

namespace fs = std::filesystem;

struct CalendarProcess::Impl {
    std::unique_ptr<win_driver::Process> process;
};

CalendarProcess::CalendarProcess(Speech speech, std::optional<Servers> servers)
    : speech_(speech), servers_(std::move(servers)), impl_(std::make_unique<Impl>()) {
    fs::path build(VK_BUILD_DIR);
    // The calendar of the runs with the stand-in or the fakes is the same program, built for the
    // tests to trust the stand-in too and to take its servers from the environment.
    const bool stand_in = speech_ == Speech::stand_in || servers_;
    fs::path exe = stand_in ? fs::path(VK_STAND_IN_CALENDAR) : build / "Velkaro.exe";
    fs::copy_file(exe, dir() / "Velkaro.exe");
    for (const auto* folder : {"sounds", "locales"}) {
        auto name = platform::fs::path_from_utf8(folder);
        if (fs::exists(build / name)) fs::copy(build / name, dir() / name, fs::copy_options::recursive);
    }
}

CalendarProcess::~CalendarProcess() = default;

void CalendarProcess::start() {
    ended_ = false;
    // The stand-in appends each text it is given to one file, the calendar built for it each call
    // of PlaySound to another; the child inherits the settings.
    const std::vector<std::pair<const wchar_t*, fs::path>> records = {{L"VELKARO_TEST_SPOKEN_FILE", dir() / "spoken.txt"},
                                                                      {L"VELKARO_TEST_SOUNDS_FILE", dir() / "sounds.txt"}};
    if (speech_ == Speech::stand_in) {
        fs::copy_file(testkit::speech_recorder_library(), working_dir() / "nvdaControllerClient32.dll",
                      fs::copy_options::overwrite_existing);
        for (const auto& [name, file] : records) SetEnvironmentVariableW(name, file.wstring().c_str());
    }
    const auto servers = server_variables();
    for (const auto& [name, value] : servers) platform::env::set(name, value);
    auto forget = [&] {
        for (const auto& record : records) SetEnvironmentVariableW(record.first, nullptr);
        for (const auto& server : servers) platform::env::unset(server.first);
    };
    try {
        impl_->process = std::make_unique<win_driver::Process>(dir() / "Velkaro.exe", std::vector<std::string>{},
                                                               working_dir(), dir() / "out.txt", dir() / "err.txt");
    } catch (...) {
        forget();
        throw;
    }
    forget();
}

std::vector<CalendarProcess::PlayCall> CalendarProcess::play_calls() const {
    std::vector<PlayCall> calls;
    std::istringstream in(testkit::read_all(dir() / "sounds.txt"));
    for (std::string line; std::getline(in, line);) {
        auto tab = line.find('\t'), second = line.find('\t', tab + 1);
        if (second == std::string::npos) continue;
        const std::wstring name = platform::fs::path_from_utf8(line.substr(second + 1)).wstring();
        std::wstring long_name(32768, L'\0');
        long_name.resize(GetLongPathNameW(name.c_str(), long_name.data(), static_cast<DWORD>(long_name.size())));
        calls.push_back({line.substr(0, tab), name, line.substr(tab + 1, second - tab - 1) == "1", long_name});
    }
    return calls;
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
