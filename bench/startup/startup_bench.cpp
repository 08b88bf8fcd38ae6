// Start of the calendar's process to its main window being mapped: the window is shown as the
// last step before the main loop's first idle, so this is the wait a user has before the calendar
// answers keys. The program runs from a warm program folder and with every server on loopback.
#include <benchmark/benchmark.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "build_settings.h"
#include "platform/fs.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

fs::path make_program_folder() {
    fs::path build(VK_BUILD_DIR);
    auto dir = fs::temp_directory_path() / platform::fs::path_from_utf8("vk-bench-startup-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::error_code ec;
    fs::create_hard_link(build / "Velkaro.exe", dir / "Velkaro.exe", ec);
    if (ec) fs::copy_file(build / "Velkaro.exe", dir / "Velkaro.exe");
    for (const auto* folder : {"sounds", "locales"}) {
        auto sub = platform::fs::path_from_utf8(folder);
        if (fs::exists(build / sub)) fs::copy(build / sub, dir / sub, fs::copy_options::recursive);
    }
    return dir;
}

pid_t start_calendar(const fs::path& dir) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::string exe = platform::fs::path_to_utf8(dir / "Velkaro.exe");
    char* argv[] = {exe.data(), nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv, environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

long window_pid(Display* dpy, Window w) {
    Atom type;
    int format;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long pid = -1;
    Atom prop = XInternAtom(dpy, "_NET_WM_PID", False);
    if (XGetWindowProperty(dpy, w, prop, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
        data && count == 1) {
        pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
    }
    if (data) XFree(data);
    return pid;
}

// Waits for a top-level window of `pid` to be mapped; false after the time limit.
bool wait_for_window(Display* dpy, pid_t pid, std::chrono::seconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        while (XPending(dpy)) {
            XEvent ev;
            XNextEvent(dpy, &ev);
            if (ev.type == MapNotify && window_pid(dpy, ev.xmap.window) == pid) return true;
        }
        struct timespec ts {0, 200000};
        nanosleep(&ts, nullptr);
    }
    return false;
}

void stop_calendar(pid_t pid) {
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
}

void BM_StartToMainWindow(benchmark::State& state) {
    if (std::strncmp(build_settings::UPDATE_BASE_URL, "http://127.0.0.1", 16) != 0) {
        state.SkipWithError("build with every server on 127.0.0.1 (the test build) so no run reaches the network");
        return;
    }
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        state.SkipWithError("no display: run it under tests/with-xvfb.sh");
        return;
    }
    XSelectInput(dpy, DefaultRootWindow(dpy), SubstructureNotifyMask);
    auto dir = make_program_folder();
    std::vector<double> samples;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        pid_t pid = start_calendar(dir);
        bool shown = pid > 0 && wait_for_window(dpy, pid, std::chrono::seconds(20));
        auto t1 = std::chrono::steady_clock::now();
        if (pid > 0) stop_calendar(pid);
        if (!shown) {
            state.SkipWithError("the main window did not appear");
            break;
        }
        double seconds = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(seconds);
        samples.push_back(seconds * 1000);
    }
    if (!samples.empty()) {
        std::sort(samples.begin(), samples.end());
        state.counters["median_ms"] = samples[samples.size() / 2];
        state.counters["min_ms"] = samples.front();
        state.counters["max_ms"] = samples.back();
    }
    XCloseDisplay(dpy);
    fs::remove_all(dir);
}

// One start per iteration; the first start also warms the folder, so the median is the figure.
BENCHMARK(BM_StartToMainWindow)->Iterations(15)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
