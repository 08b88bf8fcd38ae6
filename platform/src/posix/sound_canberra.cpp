// Sounds through libcanberra (the desktop's sound server, or ALSA). Every sound uses one fixed id,
// so cancelling that id stops whatever the program plays; cancel and play run under one lock so
// that of sounds started at once exactly one is left playing.
#include <alsa/asoundlib.h>
#include <canberra.h>

#include <mutex>
#include <stdexcept>
#include <string>

#include "../system_player.h"

namespace platform::sound {
namespace {

constexpr uint32_t SOUND_ID = 1;

// Without a sound card the ALSA library writes its own diagnostics to standard error, the
// calendar's log, on every sound; playback is meant to fail silently there.
void quiet_alsa(const char*, int, const char*, int, const char*, ...) {}

class CanberraPlayer : public Player {
public:
    void stop() override {
        std::lock_guard<std::mutex> lock(mutex_);
        int rc = ca_context_cancel(context(), SOUND_ID);
        // A context that never played is not connected yet: there is nothing to stop.
        if (rc != CA_ERROR_STATE) check(rc);
    }

    void play_async(const std::filesystem::path& file) override {
        std::lock_guard<std::mutex> lock(mutex_);
        ca_context* c = context();
        ca_context_cancel(c, SOUND_ID);
        check(ca_context_play(c, SOUND_ID, CA_PROP_MEDIA_FILENAME, file.c_str(),
                              CA_PROP_CANBERRA_CACHE_CONTROL, "never", nullptr));
    }

private:
    static void check(int rc) {
        if (rc != CA_SUCCESS) throw std::runtime_error(std::string("sound: ") + ca_strerror(rc));
    }

    // Created on first use and kept for the whole run.
    ca_context* context() {
        if (!context_) {
            snd_lib_error_set_handler(quiet_alsa);
            ca_context* c = nullptr;
            check(ca_context_create(&c));
            ca_context_change_props(c, CA_PROP_APPLICATION_NAME, "Velkaro", nullptr);
            context_ = c;
        }
        return context_;
    }

    std::mutex mutex_;
    ca_context* context_ = nullptr;
};

}  // namespace

std::shared_ptr<Player> make_system_player() {
    // Leaked on purpose: the player outlives detached workers at the end of the program.
    static auto* player = new std::shared_ptr<Player>(std::make_shared<CanberraPlayer>());
    return *player;
}

}  // namespace platform::sound
