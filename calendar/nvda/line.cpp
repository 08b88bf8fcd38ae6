// The order of the spoken texts: tickets taken on the callers' threads, turns taken on the
// speech threads.
#include "line.h"

namespace nvda::detail {

SpeechLine& line() {
    static auto* l = new SpeechLine;
    return *l;
}

std::uint64_t SpeechLine::take_ticket() {
    std::lock_guard<std::mutex> lock(mutex_);
    return next_ticket_++;
}

bool SpeechLine::wait_for_turn(std::uint64_t ticket) {
    std::unique_lock<std::mutex> lock(mutex_);
    std::condition_variable turn;
    waiting_[ticket] = &turn;
    while (serving_ <= ticket) {
        if (serving_ < ticket) {
            wait_behind(lock, turn, ticket);
            continue;
        }
        const auto until = handed_over_until();
        if (!until) break;
        turn.wait_until(lock, *until);
    }
    waiting_.erase(ticket);
    if (serving_ != ticket) return false;
    handed_over_[ticket] = Clock::now();
    // The first one behind it now watches how long it takes.
    const auto behind = waiting_.upper_bound(ticket);
    if (behind != waiting_.end()) behind->second->notify_one();
    return true;
}

void SpeechLine::wait_behind(std::unique_lock<std::mutex>& lock, std::condition_variable& turn,
                             std::uint64_t ticket) {
    const auto served = handed_over_.find(serving_);
    if (served == handed_over_.end() || waiting_.upper_bound(serving_)->first != ticket) {
        turn.wait(lock);
        return;
    }
    const auto slow_at = served->second + SLOW_TEXT;
    if (Clock::now() < slow_at) {
        turn.wait_until(lock, slow_at);
        return;
    }
    advance();  // it stays in handed_over_ until its call returns: a cut still waits for it
}

void SpeechLine::done(std::uint64_t ticket) {
    std::lock_guard<std::mutex> lock(mutex_);
    handed_over_.erase(ticket);
    if (ticket == serving_) {
        advance();
    } else if (ticket > serving_) {
        finished_early_.insert(ticket);
    } else {
        wake(serving_);  // passed by a cut: the text whose turn it is may be waiting for it
    }
}

void SpeechLine::cut() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (serving_ == next_ticket_) return;
    serving_ = next_ticket_;
    finished_early_.clear();
    for (const auto& [ticket, turn] : waiting_) turn->notify_one();  // all of them lost their turn
}

void SpeechLine::advance() {
    ++serving_;
    for (auto it = finished_early_.begin(); it != finished_early_.end() && *it == serving_;) {
        it = finished_early_.erase(it);
        ++serving_;
    }
    wake(serving_);
}

std::optional<SpeechLine::Clock::time_point> SpeechLine::handed_over_until() const {
    std::optional<Clock::time_point> until;
    for (const auto& [ticket, since] : handed_over_) {
        if (!until || since + SLOW_TEXT > *until) until = since + SLOW_TEXT;
    }
    if (until && *until <= Clock::now()) return std::nullopt;
    return until;
}

void SpeechLine::wake(std::uint64_t ticket) {
    const auto it = waiting_.find(ticket);
    if (it != waiting_.end()) it->second->notify_one();
}

}  // namespace nvda::detail
