// Sounds through the system's PlaySound, which already plays one sound per process: a new sound
// replaces the one that plays.
#include <windows.h>

#include <mutex>
#include <optional>
#include <stdexcept>

#include "../system_player.h"
#include "platform/fs.h"
#include "play_sound.h"
#include "wide.h"

namespace platform::sound {
namespace {

// PlaySound opens a file named by SND_FILENAME through the multimedia file API, not as the other
// file functions do: the manifest's long paths do not reach it. Its documented name limit is 128
// characters with the NUL; wine's (where this was tried) is 259 characters, and wine turns the
// name into the ANSI code page first, so a letter outside it (a Chinese one under code page 1252)
// is never found. Within both limits the full name is taken as it is.
bool opens_by_full_name(const std::wstring& name) {
    if (name.size() + 1 > PLAY_SOUND_NAME_LIMIT) return false;
    BOOL lost = FALSE;
    int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, name.c_str(), -1, nullptr, 0, nullptr, &lost);
    return n > 0 && !lost;
}

// A name of MAX_PATH or more reaches the file functions only with the long-name prefix.
std::wstring with_long_prefix(const std::wstring& name) {
    if (name.size() < MAX_PATH || name.rfind(L"\\\\?\\", 0) == 0) return name;
    if (name.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + name.substr(2);
    return L"\\\\?\\" + name;
}

std::wstring without_long_prefix(const std::wstring& name) {
    if (name.rfind(L"\\\\?\\UNC\\", 0) == 0) return L"\\\\" + name.substr(8);
    if (name.rfind(L"\\\\?\\", 0) == 0) return name.substr(4);
    return name;
}

// The file's short name, when its volume gives one that PlaySound can open. A volume without
// short names answers with the long name itself.
std::optional<std::wstring> short_name_of(const std::wstring& name, ShortNameFunction short_name) {
    const std::wstring asked = with_long_prefix(name);
    DWORD size = short_name(asked.c_str(), nullptr, 0);
    if (size == 0) return std::nullopt;
    std::wstring found(size, L'\0');
    DWORD n = short_name(asked.c_str(), found.data(), size);
    if (n == 0 || n >= size) return std::nullopt;
    found.resize(n);
    found = without_long_prefix(found);
    if (!opens_by_full_name(found)) return std::nullopt;
    return found;
}

class PlaySoundPlayer : public Player {
public:
    PlaySoundPlayer(PlaySoundFunction play, ShortNameFunction short_name) : play_(play), short_name_(short_name) {}

    void stop() override {
        std::lock_guard<std::mutex> lock(mutex_);
        purge();
    }

    // The flags are exactly file and asynchronous: the call returns once playback has started.
    void play_async(const std::filesystem::path& file) override {
        std::wstring name = file.wstring();
        bool without_short_name = false;
        if (!opens_by_full_name(name)) {
            if (auto found = short_name_of(name, short_name_))
                name = *found;
            else
                without_short_name = true;
        }
        std::lock_guard<std::mutex> lock(mutex_);
        purge();
        if (!play_(name.c_str(), nullptr, SND_FILENAME | SND_ASYNC))
            throw std::runtime_error("sound: the system cannot play " + fs::path_to_utf8(file));
        if (without_short_name)
            throw NoShortName("the volume of " + fs::path_to_utf8(file) +
                              " gives it no short name, and its full name is one that the system's sound "
                              "playback may not open (" +
                              std::to_string(PLAY_SOUND_NAME_LIMIT) +
                              " characters or more, or a letter outside the ANSI code page)");
    }

private:
    void purge() {
        if (!play_(nullptr, nullptr, SND_PURGE)) throw std::runtime_error("sound: the system cannot stop the sound");
    }

    PlaySoundFunction play_;
    ShortNameFunction short_name_;
    std::mutex mutex_;
};

}  // namespace

std::shared_ptr<Player> make_system_player() {
    // Leaked on purpose: the player outlives detached workers at the end of the program.
    static auto* player = new std::shared_ptr<Player>(make_play_sound_player(PlaySoundW));
    return *player;
}

std::shared_ptr<Player> make_play_sound_player(PlaySoundFunction play, ShortNameFunction short_name) {
    return std::make_shared<PlaySoundPlayer>(play, short_name);
}

}  // namespace platform::sound
