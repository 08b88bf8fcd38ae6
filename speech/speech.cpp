// The screen-reader client library of the Linux desktop: it takes the calendar's texts under the
// name and with the function the calendar loads on every platform, and hands them to
// speech-dispatcher, which speaks through the user's chosen voice.
//
// What the user hears, the way a screen reader behaves:
//
//   Every text is queued behind the texts before it and spoken to the end; a key press in one of
//   the calendar's windows cuts whatever is still being said or waiting.
//
// So the texts of one action (the welcome and the year, the refresh and its results, a language
// change) are all heard, however long a fetch keeps them apart, and five quick arrow keys end on
// the last date at once. Time alone cannot tell the two apart: one action's texts come up to
// 90 ms apart, repeated keys 30 ms apart, and the year after the welcome comes when the network
// answers. The key press can: this library lives in the calendar's process, whose windows are
// GTK's, and a hook on GTK's key-press signal sees each key press, on the window that receives
// it, before the calendar's handler runs. In a process without GTK no key press is seen and texts
// are only queued.
//
// In speech-dispatcher's terms: each text goes out at the "message" priority, which queues in
// order (the "text" priority cancels itself, so only the last of several texts would be heard),
// and a key press is answered with "cancel self" before the next text, or at once from a thread
// of its own when the key brings no text. A text that was still waiting for the connection when
// the key came is dropped with what it was queued behind. Within one action the texts keep the
// order in which they reach this library, which is the order the calendar said them: its speech
// threads hand their texts over in turn (and drop those a key press cut before their turn). A
// text that finds speech-dispatcher gone connects again and is sent once more, so a restart of
// the service loses nothing and repeats nothing.
#include <glib-object.h>
#include <gmodule.h>
#include <libspeechd.h>
#include <pthread.h>
#include <signal.h>
#include <time.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "platform/utf16.h"

namespace {

constexpr int SPEECH_OK = 0;
constexpr int SPEECH_SERVICE_UNAVAILABLE = 1;  // speech-dispatcher cannot be reached
constexpr int SPEECH_REFUSED = 2;              // speech-dispatcher did not take the text

std::mutex& connection_mutex() {
    static auto* m = new std::mutex;  // kept for the whole run: speech threads are never joined
    return *m;
}
SPDConnection* connection = nullptr;  // guarded by connection_mutex

// Key presses seen so far, and how many of them the last cancel answered (under the mutex).
std::atomic<unsigned> keys_pressed{0};
unsigned keys_answered = 0;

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

void disconnect() {
    if (!connection) return;
    spd_close(connection);
    connection = nullptr;
}

// With the mutex held: cancels what this connection still says or has queued when a key was
// pressed since the last cancel. A new connection has nothing to cancel.
void answer_key_presses() {
    unsigned pressed = keys_pressed.load();
    if (pressed == keys_answered) return;
    keys_answered = pressed;
    if (connection && spd_cancel(connection) != 0) disconnect();
}

void cut_now() {
    std::lock_guard<std::mutex> lock(connection_mutex());
    SigpipeGuard no_sigpipe;
    answer_key_presses();
}

// Runs on the GUI thread for every emission of "key-press-event". GTK emits it first on the
// window that received the key, then on the focused widget and its parents up to that window:
// counting only emissions on windows counts each key press once, before any of its texts.
GType window_type = 0;
gboolean on_key_press(GSignalInvocationHint*, guint n_values, const GValue* values, gpointer) {
    if (n_values > 0 && G_VALUE_HOLDS_OBJECT(&values[0])) {
        auto* instance = static_cast<GTypeInstance*>(g_value_get_object(&values[0]));
        if (instance && g_type_check_instance_is_a(instance, window_type)) {
            keys_pressed.fetch_add(1);
            try {
                std::thread(cut_now).detach();
            } catch (const std::exception&) {
                // No thread: the next text cancels before it is said.
            }
        }
    }
    return TRUE;  // stay installed
}

// Finds GTK in the process (the calendar links it through its toolkit) and hooks its key-press
// signal; does nothing where there is no GTK. Called with the first text: before it, a key press
// has nothing to cut.
void hook_key_presses() {
    GModule* process = g_module_open(nullptr, G_MODULE_BIND_LAZY);
    gpointer widget_get_type = nullptr, window_get_type = nullptr;
    if (!process || !g_module_symbol(process, "gtk_widget_get_type", &widget_get_type) ||
        !g_module_symbol(process, "gtk_window_get_type", &window_get_type))
        return;
    GType widget_type = reinterpret_cast<GType (*)()>(widget_get_type)();
    window_type = reinterpret_cast<GType (*)()>(window_get_type)();
    g_type_class_ref(widget_type);  // kept: the signal is looked up on the class
    guint key_press = g_signal_lookup("key-press-event", widget_type);
    if (key_press) g_signal_add_emission_hook(key_press, 0, on_key_press, nullptr, nullptr);
}

// Hands the text over at the queueing priority. A failure may mean speech-dispatcher restarted
// behind our connection: connect again and send once more. The service confirms a text only once
// it has queued it, so a text it did not confirm was never queued and is not heard twice.
int say(const std::string& utf8) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        SPDConnection* c = connect();
        if (!c) return SPEECH_SERVICE_UNAVAILABLE;
        if (utf8.empty() || spd_say(c, SPD_MESSAGE, utf8.c_str()) >= 0) return SPEECH_OK;
        disconnect();
    }
    return SPEECH_REFUSED;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int nvdaController_speakText(const char16_t* text) {
    const unsigned keys_before = keys_pressed.load();
    static std::once_flag hooked;
    std::call_once(hooked, hook_key_presses);
    std::string utf8 = platform::utf16::to_utf8(text);
    std::lock_guard<std::mutex> lock(connection_mutex());
    SigpipeGuard no_sigpipe;
    // A text still waiting here when a key was pressed belongs to the action that key cut.
    const bool cut = keys_pressed.load() != keys_before;
    answer_key_presses();
    return cut ? SPEECH_OK : say(utf8);
}
