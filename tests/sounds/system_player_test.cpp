// The system's sound player on this machine, which may have no sound card: stopping before any
// sound has played is no failure, and a sound that cannot play leaves no trace on standard error
// (the calendar's log).
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "platform/sound.h"

namespace {

TEST(SystemPlayer, StopsBeforeTheFirstSoundAndFailsQuietlyWithoutOutput) {
    platform::sound::set_player(nullptr);
    EXPECT_NO_THROW(platform::sound::stop());
    testing::internal::CaptureStderr();
    try {
        platform::sound::play_async(std::filesystem::path(VK_SOURCE_DIR) / "assets/sounds/move.wav");
        platform::sound::stop();
    } catch (const std::runtime_error&) {
        // No audio output here: playback is allowed to fail.
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace
