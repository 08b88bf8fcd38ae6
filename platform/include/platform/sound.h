#pragma once
// Playing a sound file of the program: one sound at a time in the whole process. Starting a
// sound replaces the one that plays (like the system's PlaySound); playback runs on by itself.
#include <filesystem>
#include <memory>
#include <stdexcept>

namespace platform::sound {

// What plays the sounds. The system's player is used unless a test installs its own.
class Player {
public:
    virtual ~Player() = default;
    virtual void stop() = 0;
    virtual void play_async(const std::filesystem::path& file) = 0;
};

// Stops the sound that plays, if any. Throws std::runtime_error when the system refuses.
void stop();

// Stops the current sound and starts `file`; returns once playback has started. Throws
// std::runtime_error when the file cannot be played (no audio output, not a sound file).
void play_async(const std::filesystem::path& file);

// The system's sound playback opens a file only by a name within limits of its own (on Windows:
// fewer than 128 characters, and no letter outside the ANSI code page); a file beyond them is
// asked for by its short name. Where the volume gives it none, the file is still asked for by its
// full name, which may play nothing, and play_async then throws this, saying why.
class NoShortName : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Replaces the player for the whole process (tests install a recording one); nullptr restores
// the system's player.
void set_player(std::shared_ptr<Player> player);

}  // namespace platform::sound
