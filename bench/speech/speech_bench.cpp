// What speech costs. Caller side: nvda::speak with the library loaded and sounds::play, each
// through its real path into the recording speech library and the recording sound player; both
// must return at once. And the user's side: a key press on the calendar window (a key event sent
// to its X window) until our speech library has handed the new date to speech-dispatcher (the
// fake one, which notes when each message came in), the cancel of what was still being said
// included. Needs a display: tests/with-xvfb.sh bench/bench_speech
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>
#include <gmodule.h>
#include <wx/evtloop.h>

#include "fake_dispatcher.h"
#include "fake_sound.h"
#include "fake_speech.h"
#include "nvda.h"
#include "platform/fs.h"
#include "sounds.h"
#include "testkit.h"
#include "testkit_wx.h"
#include "ui/dates.h"

using namespace testkit_wx;
using Clock = std::chrono::steady_clock;

namespace {

CalendarFrame* frame = nullptr;

void BM_speak(benchmark::State& state) {
    testkit::TempDir dir;
    testkit::load_speech_recorder(dir.path());
    for (auto _ : state) nvda::speak("Monday, 21 December 2026");
    testkit::wait_for_spoken(static_cast<std::size_t>(state.iterations()));
    testkit::clear_spoken();
}
BENCHMARK(BM_speak)->Repetitions(9)->ReportAggregatesOnly(true)->UseRealTime();

void BM_play(benchmark::State& state) {
    testkit::TempDir dir;
    testkit::write_sound_files(dir.path());
    platform::fs::set_program_dir(dir.path());
    testkit::record_sounds();
    for (auto _ : state) sounds::play("move.wav");
    testkit::wait_for_played(static_cast<std::size_t>(state.iterations()));
    testkit::clear_played();
    platform::fs::set_program_dir({});
}
BENCHMARK(BM_play)->Repetitions(9)->ReportAggregatesOnly(true)->UseRealTime();

// Key presses as a keyboard makes them: the X server's test extension, into the frame's window
// with the input focus. Everything is found in the process (the toolkit brings X) or loaded by name.
template <typename Fn>
Fn x_function(const char* library, const char* name) {
    GModule* module = g_module_open(library, G_MODULE_BIND_LAZY);  // kept: its functions are used
    gpointer fn = nullptr;
    return module && g_module_symbol(module, name, &fn) ? reinterpret_cast<Fn>(fn) : nullptr;
}

constexpr unsigned long KEY_LEFT = 0xff51, KEY_RIGHT = 0xff53;  // X key symbols

bool press(unsigned long keysym) {
    static auto default_display = x_function<void* (*)()>(nullptr, "gdk_display_get_default");
    static auto xdisplay_of = x_function<void* (*)(void*)>(nullptr, "gdk_x11_display_get_xdisplay");
    static auto window_of = x_function<void* (*)(void*)>(nullptr, "gtk_widget_get_window");
    static auto xid_of = x_function<unsigned long (*)(void*)>(nullptr, "gdk_x11_window_get_xid");
    static auto set_focus = x_function<int (*)(void*, unsigned long, int, unsigned long)>(nullptr, "XSetInputFocus");
    static auto keycode_of = x_function<unsigned char (*)(void*, unsigned long)>(nullptr, "XKeysymToKeycode");
    static auto flush = x_function<int (*)(void*)>(nullptr, "XFlush");
    static auto fake_key = x_function<int (*)(void*, unsigned, int, unsigned long)>("libXtst.so.6", "XTestFakeKeyEvent");
    if (!default_display || !xdisplay_of || !window_of || !xid_of || !set_focus || !keycode_of || !flush || !fake_key)
        return false;
    void* display = xdisplay_of(default_display());
    void* window = window_of(frame->GetHandle());
    if (!display || !window) return false;
    set_focus(display, xid_of(window), 2 /* RevertToParent */, 0 /* CurrentTime */);
    const unsigned keycode = keycode_of(display, keysym);
    fake_key(display, keycode, 1, 0);
    fake_key(display, keycode, 0, 0);
    flush(display);
    return true;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// The real speech library loaded through the nvda module's own path, speaking to `dispatcher`.
void load_speech_library(const std::filesystem::path& dir, const std::filesystem::path& socket) {
    setenv("SPEECHD_ADDRESS", ("unix_socket:" + platform::fs::path_to_utf8(socket)).c_str(), 1);
    std::filesystem::copy_file(std::filesystem::path(VK_BUILD_DIR) / nvda::DLL_FILE, dir / nvda::DLL_FILE);
    auto old = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    nvda::reset_for_tests();
    nvda::setup();
    std::filesystem::current_path(old);
}

// Runs the toolkit's loop until `done`, each wait for the next event blocking on the event itself
// (the X connection): the key is handled the moment it arrives, with no sleep of a test pump
// between its arrival and its handling.
bool dispatch_until(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    const auto deadline = Clock::now() + timeout;
    while (!done()) {
        if (Clock::now() > deadline) return false;
        loop->DispatchTimeout(1);
    }
    return true;
}

// Right and Left in turn within a loaded year: each press cancels the date before and hands the
// new one over. The benchmark's own time is the whole round, pumping included.
void BM_KeyToDispatcher(benchmark::State& state) {
    testkit::TempDir dir;
    speech_test::FakeDispatcher dispatcher(dir / "speechd.sock");
    load_speech_library(dir.path(), dir / "speechd.sock");
    if (!nvda::NVDA_LOADED()) {
        state.SkipWithError("the speech library did not load");
        return;
    }
    nvda::speak("Welcome");  // as at start-up: the library's first text
    pump_until([&] { return dispatcher.messages().size() == 1; }, 2s);
    std::vector<double> handed_us;
    bool forward = true;
    for (auto _ : state) {
        const std::size_t before = dispatcher.messages().size();
        const auto start = Clock::now();
        if (!press(forward ? KEY_RIGHT : KEY_LEFT)) {
            state.SkipWithError("cannot send a key to the window");
            break;
        }
        if (!dispatch_until([&] { return dispatcher.messages().size() > before; }, 2s)) {
            state.SkipWithError("no text reached speech-dispatcher");
            break;
        }
        state.PauseTiming();
        handed_us.push_back(std::chrono::duration<double, std::micro>(dispatcher.messages().back().received - start).count());
        pump(2ms);
        forward = !forward;
        state.ResumeTiming();
    }
    const auto events = dispatcher.events();
    state.counters["cancels"] = static_cast<double>(std::count(events.begin(), events.end(), "cancel"));
    state.counters["median_key_to_dispatcher_us"] = median(handed_us);
}
BENCHMARK(BM_KeyToDispatcher)->Iterations(300)->Unit(benchmark::kMicrosecond);

// The library's own part of that way: from the speak call until the text is at speech-dispatcher.
void BM_SpeakToDispatcher(benchmark::State& state) {
    testkit::TempDir dir;
    speech_test::FakeDispatcher dispatcher(dir / "speechd.sock");
    load_speech_library(dir.path(), dir / "speechd.sock");
    std::vector<double> handed_us;
    for (auto _ : state) {
        const std::size_t before = dispatcher.messages().size();
        const auto start = Clock::now();
        nvda::speak("Tuesday, June 10, 2025");
        while (dispatcher.messages().size() == before) std::this_thread::yield();
        handed_us.push_back(std::chrono::duration<double, std::micro>(dispatcher.messages().back().received - start).count());
    }
    state.counters["median_speak_to_dispatcher_us"] = median(handed_us);
}
BENCHMARK(BM_SpeakToDispatcher)->Iterations(300)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (!start_wx_app(argc, argv)) return 2;
    {
        wxGUIEventLoop loop;
        wxEventLoopActivator active(&loop);
        testkit::TempDir dir;
        FakeHolidayServer server;
        server.set_public_holidays(2025, R"([{"date": "2025-06-10", "localName": "Bench Day", "types": ["Public"]}])");
        prepare_program_folder(dir.path(), server);
        frame = new CalendarFrame(nullptr, "Velkaro");
        pump_until([] { return frame->current_year_of_data.has_value(); });
        frame->current_date = date::year{2025} / 6 / 10;
        frame->_ensure_year_data_loaded_if_needed_sync(2025);
        frame->Show();
        pump();
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
    std::fflush(stdout);
    std::_Exit(0);
}
