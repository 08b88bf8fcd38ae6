#pragma once
// The bounds of one transfer as both clients keep them: the moment by which it must have ended,
// and the watch on its progress.
#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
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

// Counts the body bytes of one transfer against its kind's minimum rate and, for a kind with an
// answer bound, the wait for the answer once the request's body has gone out.
class Progress {
public:
    Progress(const Request& request, Clock::time_point start);
    bool watched() const { return window_.count() > 0 || answer_.count() > 0; }
    // True once the last window, the first counted from the start, moved fewer bytes than the
    // rate asks, or once the answer is later than its bound; `sent` and `received` are the counts
    // of body bytes so far.
    bool too_slow(std::uint64_t sent, std::uint64_t received, Clock::time_point now);
    // By when the answer must have come: the body's end and the answer bound; max() before that.
    Clock::time_point answer_due() const;
    // "fewer than 15360 bytes in 15 s", "no answer within 15 s of the request's body"
    std::string why() const;

private:
    bool rate_too_slow(std::uint64_t moved, Clock::time_point now);

    std::uint64_t least_ = 0;
    Clock::duration window_{0};
    // (moment, bytes so far), oldest first; the first one lies at or before the window's start.
    std::deque<std::pair<Clock::time_point, std::uint64_t>> seen_;
    std::uint64_t body_bytes_ = 0;
    Clock::duration answer_{0};
    std::optional<Clock::time_point> body_sent_;
    bool answer_late_ = false;
};

}  // namespace platform::http::bounds
