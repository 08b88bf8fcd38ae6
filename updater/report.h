#pragma once
// How the core tells the user what went wrong. It decides and words every message; the window
// layer shows each one as a message box (the one implementation of Report), tests record them.
#include <string>

namespace updater {

enum class Severity { warning, error };

// What happened, so a receiver can tell the messages apart without reading their texts.
enum class Event {
    manifest_failed,       // the update check ends after it
    file_skipped,          // one manifest entry is left out of the offer
    stop_timed_out,        // a calendar process outlived its wait
    stop_failed,           // a calendar process could not be ended
    process_check_failed,  // the process list could not be walked
    restart_missing,       // no calendar to start after the update
    restart_failed,        // starting the calendar failed
    critical_failure,      // the update check failed unexpectedly
};

struct Notice {
    Event event;
    std::string text;
    std::string caption;
    Severity severity;
};

class Report {
public:
    virtual ~Report() = default;
    // Returns once the user has seen the message (a box is closed).
    virtual void notify(const Notice& notice) = 0;
};

// Outside text as it can be shown whole: control characters (a NUL would end a box's text
// there) become \xHH; everything else stays as written.
std::string escape_controls(const std::string& text);

}  // namespace updater
