// The screen-reader client library of the Linux desktop: it takes the calendar's texts under the
// name and with the function the calendar loads on every platform, and hands them to
// speech-dispatcher, which speaks through the user's chosen voice.
#include <libspeechd.h>
#include <pthread.h>
#include <signal.h>
#include <time.h>

#include <cstdlib>
#include <mutex>
#include <string>

#include "platform/utf16.h"

namespace {

constexpr int SPEECH_OK = 0;
constexpr int SPEECH_SERVICE_UNAVAILABLE = 1;  // speech-dispatcher cannot be reached
constexpr int SPEECH_REFUSED = 2;              // speech-dispatcher did not take the text

std::mutex& connection_mutex() {
    static auto* m = new std::mutex;  // kept for the whole run: speech threads are never joined
    return *m;
}
SPDConnection* connection = nullptr;

// libspeechd writes to its socket without guarding against SIGPIPE, which would end the whole
// calendar when speech-dispatcher has gone away. While the guard lives, SIGPIPE is blocked on this
// thread; one raised meanwhile is taken off the pending set before the old mask returns.
class SigpipeGuard {
public:
    SigpipeGuard() {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        was_pending_ = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &pipe_, &old_);
    }
    ~SigpipeGuard() {
        if (!was_pending_) {
            timespec zero{0, 0};
            while (sigtimedwait(&pipe_, nullptr, &zero) == SIGPIPE) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &old_, nullptr);
    }
    SigpipeGuard(const SigpipeGuard&) = delete;
    SigpipeGuard& operator=(const SigpipeGuard&) = delete;

private:
    sigset_t pipe_, old_;
    bool was_pending_ = false;
};

// Connects when there is no connection yet, so a speech service started later is taken up.
SPDConnection* connect() {
    if (connection) return connection;
    char* error = nullptr;
    connection = spd_open2("Velkaro", "main", nullptr, SPD_MODE_SINGLE, nullptr, 1, &error);
    std::free(error);
    return connection;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int nvdaController_speakText(const char16_t* text) {
    std::string utf8 = platform::utf16::to_utf8(text);
    std::lock_guard<std::mutex> lock(connection_mutex());
    SigpipeGuard no_sigpipe;
    SPDConnection* c = connect();
    if (!c) return SPEECH_SERVICE_UNAVAILABLE;
    if (utf8.empty()) return SPEECH_OK;
    if (spd_say(c, SPD_TEXT, utf8.c_str()) < 0) {
        // The service may have gone away; the next text connects again.
        spd_close(c);
        connection = nullptr;
        return SPEECH_REFUSED;
    }
    return SPEECH_OK;
}
