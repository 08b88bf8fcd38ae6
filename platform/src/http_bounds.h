#pragma once
// The bounds of one transfer as both clients keep them: the moment by which it must have ended,
// and the watch on its progress.
#include <chrono>
#include <cstdint>
#include <deque>
#include <string>
#include <utility>

#include "platform/http.h"

namespace platform::http::bounds {

using Clock = std::chrono::steady_clock;

// Its kind's bound on the whole transfer or this thread's Deadline, whichever ends first, for a
// request made at `start`; Clock::time_point::max() when neither bounds it.
Clock::time_point end_of(const Request& request, Clock::time_point start);

// The text of a time-out at the end: "timed out: WHY from URL".
std::string timed_out_text(const std::string& why, const std::string& url);
// The text of a request made after its thread's Deadline.
std::string no_time_left_text(const std::string& url);

// Counts the body bytes of one transfer against its kind's minimum rate.
class Progress {
public:
    Progress(const Request& request, Clock::time_point start);
    bool watched() const { return window_.count() > 0; }
    // True once the last window, the first counted from the start, brought fewer bytes than the
    // rate asks; `received` is the count of body bytes so far.
    bool too_slow(std::uint64_t received, Clock::time_point now);
    // "fewer than 15360 bytes in 15 s"
    std::string why() const;

private:
    std::uint64_t least_ = 0;
    Clock::duration window_{0};
    // (moment, bytes so far), oldest first; the first one lies at or before the window's start.
    std::deque<std::pair<Clock::time_point, std::uint64_t>> seen_;
};

}  // namespace platform::http::bounds
