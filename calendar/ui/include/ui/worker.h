#pragma once
// Detached workers and the road back from them to a window on the GUI thread.
#include <atomic>
#include <functional>
#include <memory>

class wxWindow;

namespace ui {

// The handle the window keeps of its latest worker: nothing waits for it, it can only be asked
// whether the worker has returned.
class Worker {
public:
    bool running() const { return running_.load(); }

private:
    friend std::shared_ptr<Worker> start_worker(std::function<void()> body);
    std::atomic<bool> running_{true};
};

// Runs `body` on a detached thread. A failure escaping `body` is logged and ends only that worker.
std::shared_ptr<Worker> start_worker(std::function<void()> body);

// A weak reference to a window, made on the GUI thread and handed to a worker by value. `post`
// may be called from any thread: it queues `fn` on the application's call-after queue, and `fn`
// runs on the GUI thread only if the window still exists and is not being destroyed then.
class WindowRef {
public:
    explicit WindowRef(wxWindow* window);
    void post(std::function<void()> fn) const;
    // GUI thread only.
    bool alive() const;

    struct Tracker;

private:
    std::shared_ptr<Tracker> tracker_;
};

}  // namespace ui
