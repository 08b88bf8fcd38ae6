#pragma once
// Module state shared by the files of the speech module. Written by the set-up on the main thread
// before other threads exist; read from any thread afterwards.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>

#include "log.h"
#include "platform/library.h"

namespace nvda::detail {

using SpeakFn = int (*)(const char16_t*);

struct State {
    std::string dll_path;
    platform::library::Handle nvda_lib = nullptr;
    std::atomic<SpeakFn> speak_fn{nullptr};
    std::atomic<bool> loaded{false};
};

// Never destroyed: detached speech threads read it while the program ends.
State& state();

inline const vlog::Logger& logger() { return vlog::get("nvda"); }

// The order in which texts reach the library. Each text takes a ticket when it is spoken, on the
// caller's thread; its thread hands it to the library when the ticket's turn has come, so one
// action's texts are heard in the order they were said. A cut (the next key press) takes the turn
// of every text still waiting: they are dropped, and the texts after the cut go first, also while
// a text before it is still inside the library.
class SpeechLine {
public:
    std::uint64_t take_ticket();
    // Blocks until the ticket's turn; false when a cut took it (the text is then not said).
    bool wait_for_turn(std::uint64_t ticket);
    // The ticket's text has been handed over, or its thread never started: the next one's turn.
    void done(std::uint64_t ticket);
    void cut();

private:
    // With the mutex held.
    void advance();
    void wake(std::uint64_t ticket);

    std::mutex mutex_;
    std::uint64_t next_ticket_ = 0;
    std::uint64_t serving_ = 0;  // whose turn it is; only ever grows
    std::set<std::uint64_t> finished_early_;  // done before their turn came (no thread)
    // The threads waiting for their turn, each woken alone when it comes: a long line must not
    // wake every thread in it at every turn.
    std::map<std::uint64_t, std::condition_variable*> waiting_;
};
// Never destroyed, like the module state.
SpeechLine& line();

// The digest of the library this build makes (generated at build time; empty when none).
extern const char* const BUILT_SPEECH_DIGEST;

// A library file that must not be loaded, with the reason.
class VerificationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws VerificationError when the file at `path` is not trusted.
void verify_library(const std::string& path);

// The two lines of a library that is not loaded: refused by verification or by the system.
void log_refused_load(const std::string& why);

enum class Download { Done, Failed, Refused };
// Fetches the library into DLL_PATH(). A download that is not trusted is refused (logged as a
// refused load) and removed, so the next start fetches it again.
Download download_library();

}  // namespace nvda::detail
