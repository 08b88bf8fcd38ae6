// Sounds through the system's PlaySound, which already plays one sound per process: a new sound
// replaces the one that plays.
#include <windows.h>

#include <mutex>
#include <stdexcept>

#include "../system_player.h"
#include "play_sound.h"
#include "wide.h"

namespace platform::sound {
namespace {

class PlaySoundPlayer : public Player {
public:
    explicit PlaySoundPlayer(PlaySoundFunction play) : play_(play) {}

    void stop() override {
        std::lock_guard<std::mutex> lock(mutex_);
        purge();
    }

    // The flags are exactly file and asynchronous: the call returns once playback has started.
    void play_async(const std::filesystem::path& file) override {
        std::lock_guard<std::mutex> lock(mutex_);
        purge();
        if (!play_(file.wstring().c_str(), nullptr, SND_FILENAME | SND_ASYNC))
            throw std::runtime_error("sound: the system cannot play " + windows::path_text(file));
    }

private:
    void purge() {
        if (!play_(nullptr, nullptr, SND_PURGE)) throw std::runtime_error("sound: the system cannot stop the sound");
    }

    PlaySoundFunction play_;
    std::mutex mutex_;
};

}  // namespace

std::shared_ptr<Player> make_system_player() {
    // Leaked on purpose: the player outlives detached workers at the end of the program.
    static auto* player = new std::shared_ptr<Player>(make_play_sound_player(PlaySoundW));
    return *player;
}

std::shared_ptr<Player> make_play_sound_player(PlaySoundFunction play) {
    return std::make_shared<PlaySoundPlayer>(play);
}

}  // namespace platform::sound
