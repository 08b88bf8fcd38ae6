#pragma once
// The order in which the speech threads hand their texts to the library.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <optional>
#include <map>
#include <mutex>
#include <set>

namespace nvda::detail {

// The order in which texts reach the library. Each text takes a ticket when it is spoken, on the
// caller's thread; its thread hands it to the library when the ticket's turn has come, so one
// action's texts are heard in the order they were said. A cut (the next key press) takes the turn
// of every text still waiting: they are dropped, and the texts after the cut go first, also while
// a text before it is still inside the library.
//
// A screen reader that is busy or hangs may keep a text inside its call for good. A text still
// inside after SLOW_TEXT no longer holds the line: the next one takes its turn, key or not, and
// its call returning later changes nothing. The first thread waiting behind it keeps the watch,
// and only until then.
//
// A text whose turn came is handed over on its own thread, a moment later; a cut in that moment
// must not let the next action's text reach the library first, or the date the user hears last
// is not the one shown. So a text after a cut waits for the texts already handed over to be
// done, or slow.
class SpeechLine {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds SLOW_TEXT{500};

    std::uint64_t take_ticket();
    // Blocks until the ticket's turn, and after a cut until the texts handed over before it are
    // done or slow; false when a cut took the turn (the text is then not said).
    bool wait_for_turn(std::uint64_t ticket);
    // The ticket's text has been handed over, or its thread never started: the next one's turn.
    void done(std::uint64_t ticket);
    void cut();

private:
    // With the mutex held.
    void advance();
    void wake(std::uint64_t ticket);
    // One wait of a ticket whose turn has not come: the first one behind a text handed over also
    // watches it, and passes it once it is slow.
    void wait_behind(std::unique_lock<std::mutex>& lock, std::condition_variable& turn, std::uint64_t ticket);
    // When the texts handed over and not yet done will all be slow; nothing: they are already.
    std::optional<Clock::time_point> handed_over_until() const;

    std::mutex mutex_;
    std::uint64_t next_ticket_ = 0;
    std::uint64_t serving_ = 0;  // whose turn it is; only ever grows
    std::set<std::uint64_t> finished_early_;  // done before their turn came (no thread)
    // The threads waiting for their turn, each woken alone when it comes: a long line must not
    // wake every thread in it at every turn.
    std::map<std::uint64_t, std::condition_variable*> waiting_;
    std::map<std::uint64_t, Clock::time_point> handed_over_;  // turn came, not yet done: since when
};
// Never destroyed, like the module state.
SpeechLine& line();

}  // namespace nvda::detail
