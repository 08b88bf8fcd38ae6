#pragma once
// The system's sound player, made by the implementation folder of this platform.
#include <memory>

#include "platform/sound.h"

namespace platform::sound {
std::shared_ptr<Player> make_system_player();
}
