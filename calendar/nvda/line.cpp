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
    if (serving_ < ticket) {
        std::condition_variable turn;
        waiting_[ticket] = &turn;
        turn.wait(lock, [&] { return serving_ >= ticket; });
        waiting_.erase(ticket);
    }
    return serving_ == ticket;
}

void SpeechLine::done(std::uint64_t ticket) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (ticket == serving_) {
        advance();
    } else if (ticket > serving_) {
        finished_early_.insert(ticket);
    }
    // A ticket below the turn was passed by a cut: nothing waits for it.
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

void SpeechLine::wake(std::uint64_t ticket) {
    const auto it = waiting_.find(ticket);
    if (it != waiting_.end()) it->second->notify_one();
}

}  // namespace nvda::detail
