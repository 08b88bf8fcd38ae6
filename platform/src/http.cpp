// What both HTTPS clients share: the response's header look-up, the status checks, the settings,
// the reading of status and header lines and the bounds of a transfer.
#include "platform/http.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "http_bounds.h"
#include "http_lines.h"
#include "http_redirects.h"

namespace platform::http {
namespace {

// The end set by this thread's innermost Deadline, if any.
thread_local std::optional<std::chrono::steady_clock::time_point> thread_deadline;

// White space goes from the front first, then from the back; a string of nothing but white space
// is already empty after the first step, and the second erases nothing.
std::string trim(std::string s) {
    auto not_space = [](unsigned char c) { return !std::isspace(c); };
    s.erase(s.begin(), std::find_if(s.begin(), s.end(), not_space));
    s.erase(std::find_if(s.rbegin(), s.rend(), not_space).base(), s.end());
    return s;
}

}  // namespace

namespace lines {

bool same_name(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// For "HTTP/1.1 404 Not Found" the spaces lie at 8 and 12, so the three characters from 9 on give
// 404 and the rest is the reason. A line without a space leaves the response as it was.
void read_status(const std::string& line, Response& response) {
    auto sp1 = line.find(' ');
    if (sp1 == std::string::npos) return;
    auto sp2 = line.find(' ', sp1 + 1);
    // Without a second space the length wraps round to a huge number and substr stops at the
    // line's end; atol then ignores a trailing line break.
    response.status = std::atol(line.substr(sp1 + 1, sp2 - sp1 - 1).c_str());
    if (sp2 != std::string::npos) response.reason = trim(line.substr(sp2 + 1));
}

void read_header(const std::string& line, Response& response) {
    // Only the first colon divides, so a value such as "host:8080" keeps its own.
    auto colon = line.find(':');
    if (colon != std::string::npos)
        response.headers.emplace_back(trim(line.substr(0, colon)), trim(line.substr(colon + 1)));
}

}  // namespace lines

namespace bounds {

Clock::time_point end_of(const Request& request, Clock::time_point start) {
    auto end = Clock::time_point::max();
    const long total = settings().bounds.of(request.kind).total_seconds;
    // A total of zero or less sets no bound of its own.
    if (total > 0) end = start + std::chrono::seconds(total);
    // A Deadline can only bring the end forward, never put it off.
    if (thread_deadline && *thread_deadline < end) end = *thread_deadline;
    return end;
}

std::string timed_out_text(const std::string& why, const std::string& url) {
    return "timed out: " + why + " from " + url;
}

std::string no_time_left_text(const std::string& url) { return "timed out: no time was left to ask " + url; }

Progress::Progress(const Request& request, Clock::time_point start) {
    const Bound& bound = settings().bounds.of(request.kind);
    if (bound.answer_seconds > 0) {
        answer_ = std::chrono::seconds(bound.answer_seconds);
        body_bytes_ = request.body.size();
    }
    // With window_ left at zero, rate_too_slow returns false before it touches the empty seen_.
    if (bound.min_bytes_per_second == 0 || bound.window_seconds <= 0) return;
    window_ = std::chrono::seconds(bound.window_seconds);
    least_ = bound.min_bytes_per_second * static_cast<std::uint64_t>(bound.window_seconds);
    // This entry is what lets seen_.front() and seen_.back() be read without a check: the list is
    // never emptied afterwards.
    seen_.emplace_back(start, 0);
}

// With an answer bound, the rate is watched only until the body is out; after that the clock alone
// decides. An empty body counts as sent at the first call.
bool Progress::too_slow(std::uint64_t sent, std::uint64_t received, Clock::time_point now) {
    if (answer_.count() > 0 && sent >= body_bytes_) {
        // Set once, so later calls do not push the due time back.
        if (!body_sent_) body_sent_ = now;
        answer_late_ = now >= answer_due();
        return answer_late_;
    }
    return rate_too_slow(sent + received, now);
}

bool Progress::rate_too_slow(std::uint64_t moved, Clock::time_point now) {
    if (window_.count() <= 0) return false;
    const auto window_start = now - window_;
    // The count at the latest moment seen at or before the window's start: the bytes since then
    // are never fewer than those within the window, so a link is never cut for a lost moment.
    while (seen_.size() > 1 && seen_[1].first <= window_start) seen_.pop_front();
    // False until a full window has passed since the start: with 15 s, a call at 14 s can't report
    // a slow link.
    const bool whole_window = seen_.front().first <= window_start;
    // With 15360 bytes asked in 15 s, a count that went from 40000 to 50000 moved 10000 and is
    // slow.
    const bool slow = whole_window && moved - seen_.front().second < least_;
    // One moment in a tenth of a second is enough, and keeps the list short while data pours in.
    if (now - seen_.back().first >= std::chrono::milliseconds(100)) seen_.emplace_back(now, moved);
    return slow;
}

Clock::time_point Progress::answer_due() const {
    return body_sent_ ? *body_sent_ + answer_ : Clock::time_point::max();
}

std::string Progress::why() const {
    const auto seconds = [](Clock::duration d) {
        return std::to_string(std::chrono::duration_cast<std::chrono::seconds>(d).count()) + " s";
    };
    if (answer_late_) return "no answer within " + seconds(answer_) + " of the request's body";
    return "fewer than " + std::to_string(least_) + " bytes in " + seconds(window_);
}

}  // namespace bounds

namespace redirects {

bool followed_by_transport(const Request& request) { return request.method != "POST"; }

bool resends_body(long status) { return status == 307 || status == 308; }

Response follow(const Request& request, const Hop& hop) {
    // A copy carries the method, headers and body to each address; only its url changes.
    Request next_hop = request;
    for (int followed = 0;; ++followed) {
        std::optional<std::string> next;
        Response response = hop(next_hop, next);
        if (!next) return response;
        // The first request is not counted: 30 redirects are followed, and a 31st throws, naming
        // the address first asked.
        if (followed == MAX_REDIRECTS)
            throw Error("more than " + std::to_string(MAX_REDIRECTS) + " redirects from " + request.url);
        next_hop.url = *next;
    }
}

}  // namespace redirects

const Bound& Bounds::of(Kind kind) const {
    switch (kind) {
        case Kind::submission:
            return submission;
        case Kind::year_data:
            return year_data;
        case Kind::file:
            return file;
        case Kind::file_before_window:
            return file_before_window;
        case Kind::text:
            break;
    }
    // Reached by text, and by a value outside the enumeration.
    return text;
}

// Deadlines nest: 60 s inside one with 10 s left changes nothing, while 5 s shortens it until the
// destructor puts the outer end back. They must therefore end on their own thread, in reverse
// order.
Deadline::Deadline(std::chrono::seconds limit) : previous_(thread_deadline) {
    const auto end = std::chrono::steady_clock::now() + limit;
    if (!thread_deadline || end < *thread_deadline) thread_deadline = end;
}

Deadline::~Deadline() { thread_deadline = previous_; }

// Of several headers with the same name, the first received wins.
std::optional<std::string> Response::header(const std::string& name) const {
    for (const auto& [k, v] : headers)
        if (lines::same_name(k, name)) return v;
    return std::nullopt;
}

// Both ends of the range are accepted.
void check_status(const Response& response, const std::string& url, long lo, long hi) {
    if (response.status < lo || response.status > hi)
        throw StatusError(response.status, response.reason, url);
}

// Redirects and a status of 0 pass; only 400 to 599 throw.
void raise_for_status(const Response& response, const std::string& url) {
    if (response.status >= 400 && response.status <= 599)
        throw StatusError(response.status, response.reason, url);
}

// The first call builds the one object, once even when threads race for it; changes to its fields
// take no lock here.
Settings& settings() {
    // Never destroyed: detached workers may still send.
    static auto* s = [] {
        auto* made = new Settings;
        made->ca_bundle = VELKARO_CA_BUNDLE;
        return made;
    }();
    return *s;
}

}  // namespace platform::http
