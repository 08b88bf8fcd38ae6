#pragma once
// The Windows player over a PlaySound-shaped function: the system's own in the program, a
// recording one in the tests, which check what the system is asked for.
#include <windows.h>
#include <mmsystem.h>

#include <memory>

#include "platform/sound.h"

namespace platform::sound {
using PlaySoundFunction = BOOL(WINAPI*)(LPCWSTR sound, HMODULE module, DWORD flags);
std::shared_ptr<Player> make_play_sound_player(PlaySoundFunction play);
}  // namespace platform::sound
