#pragma once
// The Windows player over a PlaySound-shaped function: the system's own in the program, a
// recording one in the tests, which check what the system is asked for. The short names come
// from a GetShortPathNameW-shaped function, which a test replaces to stand for a volume without
// short names.
#include <windows.h>
#include <mmsystem.h>

#include <memory>

#include "platform/sound.h"

namespace platform::sound {
using PlaySoundFunction = BOOL(WINAPI*)(LPCWSTR sound, HMODULE module, DWORD flags);
using ShortNameFunction = DWORD(WINAPI*)(LPCWSTR long_name, LPWSTR short_name, DWORD size);
std::shared_ptr<Player> make_play_sound_player(PlaySoundFunction play,
                                               ShortNameFunction short_name = GetShortPathNameW);

// Characters (with the closing NUL) of the longest file name that the multimedia file API behind
// PlaySound's file names opens.
inline constexpr std::size_t PLAY_SOUND_NAME_LIMIT = 128;
}  // namespace platform::sound
