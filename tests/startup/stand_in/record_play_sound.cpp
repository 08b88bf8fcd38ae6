// Linked into the calendar built for the process tests with the screen-reader stand-in: when
// VELKARO_TEST_SOUNDS_FILE names a file, the system's sound player is made over a PlaySound that
// first appends what it was asked for to that file (the flags, whether the multimedia file API
// that PlaySound opens files with opens the name, and the name as received), then asks the real
// PlaySound. Everything else of the player is the shipped one.
#include <windows.h>
#include <mmsystem.h>

#include <fstream>
#include <mutex>
#include <string>

#include "platform/env.h"
#include "platform/fs.h"
#include "platform/sound.h"
#include "play_sound.h"

namespace {

std::string flag_names(DWORD flags) {
    std::string names;
    auto add = [&](DWORD flag, const char* name) {
        if (!(flags & flag)) return;
        names += (names.empty() ? "" : "|") + std::string(name);
        flags &= ~flag;
    };
    add(SND_PURGE, "purge");
    add(SND_FILENAME, "file");
    add(SND_ASYNC, "async");
    if (flags) names += (names.empty() ? "" : "|") + std::to_string(flags);
    return names;
}

bool multimedia_api_opens(LPCWSTR name) {
    HMMIO h = mmioOpenW(const_cast<LPWSTR>(name), nullptr, MMIO_READ | MMIO_ALLOCBUF | MMIO_DENYWRITE);
    if (h) mmioClose(h, 0);
    return h != nullptr;
}

BOOL WINAPI recording_play_sound(LPCWSTR sound, HMODULE module, DWORD flags) {
    static std::mutex mutex;
    {
        std::lock_guard<std::mutex> lock(mutex);
        std::ofstream out(platform::fs::path_from_utf8(*platform::env::get("VELKARO_TEST_SOUNDS_FILE")),
                          std::ios::binary | std::ios::app);
        const std::string name = sound ? platform::fs::path_to_utf8(std::filesystem::path(sound)) : "";
        out << flag_names(flags) << '\t' << (sound && multimedia_api_opens(sound) ? 1 : 0) << '\t' << name << '\n';
    }
    return PlaySoundW(sound, module, flags);
}

[[maybe_unused]] const bool installed = [] {
    auto file = platform::env::get("VELKARO_TEST_SOUNDS_FILE");
    if (!file || file->empty()) return false;
    platform::sound::set_player(platform::sound::make_play_sound_player(recording_play_sound));
    return true;
}();

}  // namespace
