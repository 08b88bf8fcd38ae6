#pragma once
// One dialog at a time. A dialog command runs once its key press has been handled, from the
// window's queue, so keys typed faster than a dialog opens would each queue one and stack their
// dialogs. The window claims its one dialog when it accepts a dialog key and keeps the claim
// until that dialog has been destroyed; a dialog key while a claim is in force starts nothing.
#include <atomic>
#include <memory>
#include <utility>

namespace ui {

class DialogClaim {
public:
    // The claimed dialog has been destroyed: dialog keys are taken again, even while copies of
    // the claim still travel with work that can no longer open it.
    void end() { ended_.store(true); }
    bool ended() const { return ended_.load(); }

private:
    std::atomic<bool> ended_{false};
};

// Held by everything that may still open the claimed dialog: the call queued after its key, the
// year load the filter dialog waits for. The claim lapses when its last holder drops it, on
// whatever thread, so a command that opens nothing (it failed, found nothing to show, or its load
// was dropped or overtaken) leaves the keys free as well.
using DialogHold = std::shared_ptr<DialogClaim>;

// The window's claim; GUI thread only.
class DialogGate {
public:
    // A new claim, or nothing while one is in force.
    DialogHold claim();
    // The claim in force, or nothing: for a command that opens its dialog later.
    DialogHold in_force() const;

private:
    std::weak_ptr<DialogClaim> current_;
};

// Ends a claim when it goes out of scope, however its dialog's run ends.
class EndOfClaim {
public:
    explicit EndOfClaim(DialogHold hold) : hold_(std::move(hold)) {}
    ~EndOfClaim() {
        if (hold_) hold_->end();
    }
    EndOfClaim(const EndOfClaim&) = delete;
    EndOfClaim& operator=(const EndOfClaim&) = delete;

private:
    DialogHold hold_;
};

}  // namespace ui
