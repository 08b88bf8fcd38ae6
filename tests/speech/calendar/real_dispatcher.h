#pragma once
// speech-dispatcher itself, run from a folder of the test's own: its own configuration (the
// espeak-ng voice, PulseAudio output, the most detailed log) and its own PulseAudio with a null
// sink, so no sound card is needed. Its log tells what became of each text.
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace speech_test {

// One text as speech-dispatcher's log tells it.
struct VoicedText {
    std::string text;
    bool ended = false;    // the voice reported its end ("702 END")
    bool stopped = false;  // the voice was stopped first ("703 STOP")
    bool finished() const { return ended || stopped; }
};

struct DispatcherLog {
    std::vector<std::string> queued;  // every text the service took, in order
    std::vector<VoicedText> voiced;   // every text handed to the voice, in order
};

class RealDispatcher {
public:
    // Starts both servers in `dir`, each wait bounded; see unavailable().
    explicit RealDispatcher(const std::filesystem::path& dir);
    ~RealDispatcher();
    RealDispatcher(const RealDispatcher&) = delete;
    RealDispatcher& operator=(const RealDispatcher&) = delete;

    // Empty when speech-dispatcher runs with its voice; otherwise why it cannot here.
    const std::string& unavailable() const { return unavailable_; }
    // The value of SPEECHD_ADDRESS that leads a client to it.
    std::string address() const;
    DispatcherLog log() const;

private:
    bool start_sound_server();
    bool start_dispatcher();

    std::filesystem::path dir_;
    std::string unavailable_;
    int pulse_pid_ = 0, dispatcher_pid_ = 0;
};

// Polls `done` until it holds or `timeout` has passed; answers `done()`.
bool eventually(const std::function<bool()>& done, std::chrono::milliseconds timeout);

// The texts of a log as it reads, pulled out of speech-dispatcher's lines.
DispatcherLog parse_dispatcher_log(const std::string& log);

}  // namespace speech_test
