/*
 * Passes stop and play_async on to one shared player, which is the system's unless set_player has
 * put in another.
 */
#include "platform/sound.h"

#include <mutex>

#include "system_player.h"

namespace platform::sound {
namespace {
// Never destroyed: detached play workers may still run while the program ends.
std::mutex& player_mutex() {
    static auto* m = new std::mutex;
    return *m;
}
std::shared_ptr<Player>& installed() {
    static auto* p = new std::shared_ptr<Player>;
    return *p;
}

std::shared_ptr<Player> current() {
    std::lock_guard<std::mutex> lock(player_mutex());
    if (!installed()) installed() = make_system_player();
    // The caller gets its own reference, so the player is used outside the lock and survives a
    // set_player meanwhile.
    return installed();
}
}  // namespace

void stop() { current()->stop(); }

void play_async(const std::filesystem::path& file) { current()->play_async(file); }

void set_player(std::shared_ptr<Player> player) {
    std::lock_guard<std::mutex> lock(player_mutex());
    // After a null player the next use makes the system's again.
    installed() = std::move(player);
}

}  // namespace platform::sound
