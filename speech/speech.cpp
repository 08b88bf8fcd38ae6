// The screen-reader client library of the Linux desktop: it takes the calendar's texts under the
// name and with the function the calendar loads on every platform, and hands them to
// speech-dispatcher, which speaks through the user's chosen voice.
#include <libspeechd.h>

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
