#include "ui/worker.h"

#include <exception>

#include <wx/app.h>
#include <wx/thread.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include "platform/thread.h"
#include "ui/module.h"

namespace ui {

std::shared_ptr<Worker> start_worker(std::function<void()> body) {
    auto handle = std::make_shared<Worker>();
    platform::thread::start_detached([handle, body = std::move(body)] {
        try {
            body();
        } catch (const std::exception& e) {
            logger().error(std::string("Worker failed: ") + e.what());
        } catch (...) {
            logger().error("Worker failed.");
        }
        handle->running_.store(false);
    });
    return handle;
}

// wxWeakRef registers itself with the window, so it is made, read and destroyed on the GUI
// thread only; workers pass it around inside a shared pointer and never touch it.
struct WindowRef::Tracker {
    explicit Tracker(wxWindow* window) : ref(window) {}
    wxWeakRef<wxWindow> ref;
};

namespace {

// A frame closed with Destroy() lives on until the next idle time; results for it are dropped too.
bool tracked_window_alive(const WindowRef::Tracker& tracker) {
    wxWindow* window = tracker.ref.get();
    if (!window || window->IsBeingDeleted()) return false;
    return !(wxTheApp && wxTheApp->IsScheduledForDestruction(window));
}

void destroy_on_gui_thread(WindowRef::Tracker* tracker) {
    if (wxThread::IsMain()) {
        delete tracker;
    } else if (wxAppConsole* app = wxTheApp) {
        app->CallAfter([tracker] { delete tracker; });
    }
    // Without an application the process is ending: the tracker is left to it.
}

}  // namespace

WindowRef::WindowRef(wxWindow* window)
    : tracker_(new Tracker(window), destroy_on_gui_thread) {}

bool WindowRef::alive() const { return tracked_window_alive(*tracker_); }

void WindowRef::post(std::function<void()> fn) const {
    wxAppConsole* app = wxTheApp;
    if (!app) return;
    app->CallAfter([tracker = tracker_, fn = std::move(fn)] {
        if (!tracked_window_alive(*tracker)) return;
        try {
            fn();
        } catch (const std::exception& e) {
            logger().error(std::string("Failure while installing a result: ") + e.what());
        }
    });
}

}  // namespace ui
