// The Linux side of the calendar process; windows/calendar_process.cpp is the Windows one.
#include "calendar_process.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <utility>

#include "platform/fs.h"

namespace {

std::string shell_quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::string output_of(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[512];
        while (std::fgets(buf, sizeof buf, p)) out += buf;
        pclose(p);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

// A hard link keeps the executable's folder the test folder, as a copy would, without copying.
void place_executable(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::error_code ec;
    std::filesystem::create_hard_link(from, to, ec);
    if (ec) std::filesystem::copy_file(from, to);
}

}  // namespace

struct CalendarProcess::Impl {
    std::string pid;
};

CalendarProcess::CalendarProcess(Speech speech, std::optional<Servers> servers)
    : speech_(speech), servers_(std::move(servers)), impl_(std::make_unique<Impl>()) {
    if (speech_ == Speech::stand_in) throw std::logic_error("no speech stand-in in this build");
    std::filesystem::path build(VK_BUILD_DIR);
    place_executable(servers_ ? std::filesystem::path(VK_STAND_IN_CALENDAR) : build / "Velkaro.exe",
                     dir() / "Velkaro.exe");
    for (const auto* folder : {"sounds", "locales"}) {
        auto name = platform::fs::path_from_utf8(folder);
        if (std::filesystem::exists(build / name)) {
            std::filesystem::copy(build / name, dir() / name, std::filesystem::copy_options::recursive);
        }
    }
}

CalendarProcess::~CalendarProcess() {
    if (!impl_->pid.empty() && !ended_) wait_exit(0);
}

void CalendarProcess::start() {
    // Of an earlier run in the same folder, so that this one is not taken for it.
    for (const char* file : {"pid.txt", "status.txt"})
        std::filesystem::remove(dir() / platform::fs::path_from_utf8(file));
    impl_->pid.clear();
    ended_ = false;
    auto d = shell_quote(platform::fs::path_to_utf8(dir()));
    std::string environment;
    for (const auto& [name, value] : server_variables()) environment += name + "=" + shell_quote(value) + " ";
    std::string cmd = "cd " + shell_quote(platform::fs::path_to_utf8(working_dir())) + " && (" + environment + d +
                      "/Velkaro.exe >" + d + "/out.txt 2>" + d + "/err.txt </dev/null & echo $! >" + d +
                      "/pid.txt; wait $!; echo $? >" + d + "/status.tmp; mv " + d + "/status.tmp " + d +
                      "/status.txt) >/dev/null 2>&1 &";
    std::system(cmd.c_str());
    std::string& pid = impl_->pid;
    for (int i = 0; i < 200 && pid.empty(); ++i) {
        pid = testkit::read_all(dir() / "pid.txt");
        while (!pid.empty() && pid.back() == '\n') pid.pop_back();
        if (pid.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// PlaySound is Windows' own; the Linux player is not recorded.
std::vector<CalendarProcess::PlayCall> CalendarProcess::play_calls() const { return {}; }

std::optional<std::string> CalendarProcess::wait_window(const std::string& pattern, int seconds) const {
    // Both conditions: by default xdotool takes a window that meets either, so any window of the
    // process would do.
    auto id = output_of("timeout " + std::to_string(seconds) + " xdotool search --all --sync --onlyvisible --pid " + impl_->pid +
                        " --name " + shell_quote(pattern) + " 2>/dev/null | head -n 1");
    if (id.empty()) return std::nullopt;
    return id;
}

std::string CalendarProcess::window_title(const std::string& window) const {
    return output_of("xdotool getwindowname " + window);
}

void CalendarProcess::key(const std::string& window, const std::string& keys, int delay_ms) const {
    std::system(("xdotool windowfocus --sync " + window + " key --delay " + std::to_string(delay_ms) + " " + keys +
                 " >/dev/null 2>&1").c_str());
}

std::optional<int> CalendarProcess::wait_exit(int seconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    do {
        if (std::filesystem::exists(dir() / "status.txt")) {
            ended_ = true;
            return std::stoi(testkit::read_all(dir() / "status.txt"));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < deadline);
    // Watchdog: a program that does not end is killed, and the test fails on the missing status.
    std::system(("kill -9 " + impl_->pid + " >/dev/null 2>&1").c_str());
    for (int i = 0; i < 100 && !std::filesystem::exists(dir() / "status.txt"); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ended_ = true;
    return std::nullopt;
}
