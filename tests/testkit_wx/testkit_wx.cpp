/*
 * Drives a wx application by hand, so that test cases run inside it and still get its events,
 * queued calls and idle work handled. run_all_tests makes an event loop active without running it;
 * dispatch_once does one round of its work, and pump, pump_until and settle repeat that until
 * quiet, a condition or a fixed time. Keys take one of two roads: send_key hands built events
 * straight to the handlers, while press_on_keyboard and type_on_keyboard go through the system.
 * The remaining functions search what the fake speech and sound recorded. All pumping belongs on
 * the main thread, as wx requires.
 */
#include "testkit_wx.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>
#include <wx/window.h>

#include "fake_sound.h"
#include "fake_speech.h"
#include "system_keyboard.h"

namespace testkit_wx {

namespace {

class TestApp : public wxApp {
public:
    // The base version parses the command line and would refuse options it does not know, so it is
    // not called.
    bool OnInit() override { return true; }
};

// One round of everything the main loop would do; true when anything was there to do.
bool dispatch_once() {
    bool did_something = false;
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    while (loop && loop->Pending()) {
        loop->Dispatch();
        did_something = true;
    }
    if (wxTheApp->HasPendingEvents()) {
        wxTheApp->ProcessPendingEvents();
        did_something = true;
    }
    // Runs in every round but does not count as activity, or idle handlers could keep pump() from
    // ever becoming quiet.
    wxTheApp->ProcessIdle();
    return did_something;
}

template <typename Pred>
bool contains_where(const std::vector<std::string>& items, Pred pred) {
    return std::any_of(items.begin(), items.end(), pred);
}

}  // namespace

bool start_wx_app(int& argc, char** argv) {
    // The instance must be set before wxEntryStart, which uses it in place of creating one.
    wxApp::SetInstance(new TestApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "The wx application could not start (is DISPLAY set?)\n");
        return false;
    }
    return true;
}

int run_all_tests(int argc, char** argv) {
    if (!start_wx_app(argc, argv)) return 2;
    int rc;
    {
        wxGUIEventLoop loop;
        // Makes `loop` the one GetActive() returns, which dispatch_once relies on. Declared after
        // the loop, it is undone before the loop is destroyed.
        wxEventLoopActivator active(&loop);
        rc = RUN_ALL_TESTS();
    }
    // _Exit flushes no buffers, so the test report could be lost without these two calls.
    std::fflush(stdout);
    std::fflush(stderr);
    // Detached workers of the window may still run: end without destroying what they use.
    std::_Exit(rc);
}

void pump(std::chrono::milliseconds quiet) {
    // Each activity starts the quiet time anew: with 30 ms, an event at 20 ms moves the earliest
    // end to 50 ms. There is no upper limit, so a window that keeps getting events calls for
    // pump_until or settle.
    auto last_activity = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - last_activity < quiet) {
        if (dispatch_once()) {
            last_activity = std::chrono::steady_clock::now();
        } else {
            std::this_thread::sleep_for(2ms);
        }
    }
}

bool pump_until(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // Checked before the deadline: a condition that holds already returns without pumping, and one
    // met by the last round counts even if that round ran past the time.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        if (!dispatch_once()) std::this_thread::sleep_for(2ms);
    }
    return true;
}

void settle(std::chrono::milliseconds span) {
    const auto end = std::chrono::steady_clock::now() + span;
    while (std::chrono::steady_clock::now() < end) {
        if (!dispatch_once()) std::this_thread::sleep_for(2ms);
    }
}

namespace {

wxKeyEvent make_key(wxEventType type, wxWindow& target, int key_code, int modifiers) {
    wxKeyEvent event(type);
    event.m_keyCode = key_code;
    // `modifiers` is a set of bits: wxMOD_CONTROL | wxMOD_SHIFT marks both keys as down.
    event.SetControlDown((modifiers & wxMOD_CONTROL) != 0);
    event.SetAltDown((modifiers & wxMOD_ALT) != 0);
    event.SetShiftDown((modifiers & wxMOD_SHIFT) != 0);
    event.SetEventObject(&target);
    event.SetId(target.GetId());
    return event;
}

wxWindow* key_down_target(wxFrame& frame) {
    wxWindow* focus = wxWindow::FindFocus();
    // A focus in another top-level window, such as a dialog, does not count as this frame's.
    if (focus && wxGetTopLevelParent(focus) == &frame) return focus;
    if (auto* calendar = dynamic_cast<CalendarFrame*>(&frame)) return calendar->panel;
    return &frame;
}

}  // namespace

KeyResult send_key(wxFrame& frame, int key_code, int modifiers) {
    KeyResult result;
    wxKeyEvent hook = make_key(wxEVT_CHAR_HOOK, frame, key_code, modifiers);
    frame.HandleWindowEvent(hook);
    // A handler passes a key on by calling Skip(). A key skipped at the hook and again at key-down
    // gives false, true, true in the result's order; one taken at the hook gives true, false,
    // false.
    result.taken_by_char_hook = !hook.GetSkipped();
    if (!result.taken_by_char_hook) {
        wxWindow* target = key_down_target(frame);
        wxKeyEvent down = make_key(wxEVT_KEY_DOWN, *target, key_code, modifiers);
        result.delivered_to_key_down = true;
        target->HandleWindowEvent(down);
        result.passed_on_by_key_down = down.GetSkipped();
    }
    // The main loop runs what the key queued before it takes the next event.
    if (wxTheApp->HasPendingEvents()) wxTheApp->ProcessPendingEvents();
    return result;
}

bool dialog_ended(const wxDialog& dialog) { return !dialog.IsShown(); }

namespace {

// The system's keyboard reaches the active window.
void bring_to_front(wxTopLevelWindow& window) {
    window.Raise();
    // Raise() only asks for the front place, and the window learns of it through a later event,
    // hence the pumping. Keys sent earlier could land in another window.
    pump_until([&] { return window.IsActive(); }, 2s);
}

}  // namespace

void press_on_keyboard(wxTopLevelWindow& window, int key_code) {
    bring_to_front(window);
    wxUIActionSimulator keyboard;
    keyboard.Char(key_code);
}

void type_on_keyboard(wxTopLevelWindow& window, const std::string& keys) {
    bring_to_front(window);
    // A failure marks the test as failed but lets it go on.
    EXPECT_TRUE(type_on_system_keyboard(window.GetHandle(), keys)) << "could not type " << keys;
}

bool wait_for_text(const std::string& text, std::chrono::milliseconds timeout) {
    // A text recorded before the call counts as well, so clear the recordings before the action
    // whose speech is awaited.
    return pump_until([&] { return spoken_index(text) >= 0; }, timeout);
}

bool wait_for_sound(const std::string& name, std::chrono::milliseconds timeout) {
    return pump_until([&] { return count_played(name) > 0; }, timeout);
}

int spoken_index(const std::string& text) {
    // Kept in a local, as the search and the subtraction need iterators of one and the same list.
    const auto texts = testkit::spoken_texts();
    const auto it = std::find(texts.begin(), texts.end(), text);
    // The first match counts: in "a", "b", "a" the text "a" is at 0, "b" at 1, and "c" gives -1.
    return it == texts.end() ? -1 : static_cast<int>(it - texts.begin());
}

int count_spoken(const std::string& text) {
    const auto texts = testkit::spoken_texts();
    return static_cast<int>(std::count(texts.begin(), texts.end(), text));
}

int count_played(const std::string& name) {
    const auto played = testkit::played_sounds();
    return static_cast<int>(std::count(played.begin(), played.end(), name));
}

void clear_recordings() {
    testkit::clear_spoken();
    testkit::clear_played();
}

}  // namespace testkit_wx
