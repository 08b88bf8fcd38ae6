// What the Windows player asks of PlaySound, through a recording stand-in with PlaySound's
// shape, since under wine no sound can be heard.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "play_sound.h"

namespace {

struct Call {
    std::wstring sound;  // empty: no sound
    DWORD flags;
    bool operator==(const Call& o) const { return sound == o.sound && flags == o.flags; }
};
std::vector<Call> calls;
BOOL answer = TRUE;

BOOL WINAPI recording_play_sound(LPCWSTR sound, HMODULE, DWORD flags) {
    calls.push_back({sound ? sound : L"", flags});
    return answer;
}

struct PlaySoundPlayer : ::testing::Test {
    void SetUp() override {
        calls.clear();
        answer = TRUE;
    }
    std::shared_ptr<platform::sound::Player> player =
        platform::sound::make_play_sound_player(recording_play_sound);
};

TEST_F(PlaySoundPlayer, StopsThePlayingSoundThenPlaysTheFileAsynchronously) {
    auto file = std::filesystem::u8path("C:\\Program Files\\Velkaro\\sounds\\m\xC3\xBCsik move.wav");
    player->play_async(file);
    EXPECT_EQ(calls, (std::vector<Call>{{L"", SND_PURGE},
                                        {L"C:\\Program Files\\Velkaro\\sounds\\m\u00FCsik move.wav",
                                         SND_FILENAME | SND_ASYNC}}));
}

TEST_F(PlaySoundPlayer, StopAsksForNoSound) {
    player->stop();
    EXPECT_EQ(calls, (std::vector<Call>{{L"", SND_PURGE}}));
}

TEST_F(PlaySoundPlayer, ARefusalIsAnError) {
    answer = FALSE;
    EXPECT_THROW(player->play_async("C:\\sounds\\broken.wav"), std::runtime_error);
    EXPECT_THROW(player->stop(), std::runtime_error);
}

// The system's own player under wine: stopping when nothing plays is no failure.
TEST(SystemPlayer, StopsQuietlyWhenNothingPlays) { EXPECT_NO_THROW(platform::sound::stop()); }

}  // namespace
