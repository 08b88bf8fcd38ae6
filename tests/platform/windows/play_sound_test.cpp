// What the Windows player asks of PlaySound, through a recording stand-in with PlaySound's
// shape, since under wine no sound can be heard. Whether the name it was given opens is asked of
// the multimedia file API that PlaySound itself opens files with.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/fs.h"
#include "play_sound.h"
#include "testkit.h"

namespace {

namespace fs = std::filesystem;
using platform::fs::path_from_utf8;
using platform::fs::path_to_utf8;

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

// The short names of a made-up volume; a name it does not list comes back unchanged, as a
// volume without short names answers.
std::map<std::wstring, std::wstring> short_names;
DWORD WINAPI made_up_short_name(LPCWSTR long_name, LPWSTR out, DWORD size) {
    std::wstring asked = long_name;
    if (asked.rfind(L"\\\\?\\", 0) == 0) asked = asked.substr(4);
    auto it = short_names.find(asked);
    std::wstring answer = it == short_names.end() ? long_name : it->second;
    if (size <= answer.size()) return static_cast<DWORD>(answer.size() + 1);
    std::copy(answer.begin(), answer.end(), out);
    out[answer.size()] = L'\0';
    return static_cast<DWORD>(answer.size());
}

std::wstring wide(const std::string& utf8) { return path_from_utf8(utf8).wstring(); }

bool multimedia_api_opens(const std::wstring& name) {
    HMMIO h = mmioOpenW(const_cast<LPWSTR>(name.c_str()), nullptr, MMIO_READ | MMIO_ALLOCBUF | MMIO_DENYWRITE);
    if (h) mmioClose(h, 0);
    return h != nullptr;
}

std::wstring long_form(const std::wstring& name) {
    std::wstring out(32768, L'\0');
    out.resize(GetLongPathNameW(name.c_str(), out.data(), static_cast<DWORD>(out.size())));
    return out;
}

struct PlaySoundPlayer : ::testing::Test {
    void SetUp() override {
        calls.clear();
        short_names.clear();
        answer = TRUE;
    }
    std::shared_ptr<platform::sound::Player> player =
        platform::sound::make_play_sound_player(recording_play_sound, made_up_short_name);
};

TEST_F(PlaySoundPlayer, StopsThePlayingSoundThenPlaysTheFileAsynchronously) {
    player->play_async(path_from_utf8("C:\\Program Files\\Velkaro\\sounds\\m\xC3\xBCsik move.wav"));
    EXPECT_EQ(calls, (std::vector<Call>{{L"", SND_PURGE},
                                        {L"C:\\Program Files\\Velkaro\\sounds\\m\u00FCsik move.wav",
                                         SND_FILENAME | SND_ASYNC}}));
}

// Which name PlaySound is given: the full one while the multimedia file API can open it, else
// the short one; with no short name to be had, the full one all the same, and the caller learns
// why. The flags stay the same.
TEST_F(PlaySoundPlayer, ANameBeyondTheMultimediaLimitsIsGivenByItsShortForm) {
    const std::string folder_127 = "C:\\" + std::string(127 - 3 - 9, 'v') + "\\move.wav";  // 127 characters
    const std::string folder_128 = "C:\\" + std::string(128 - 3 - 9, 'v') + "\\move.wav";
    const std::string chinese = "C:\\Kalender \xC3\x84 \xE6\x97\xA5\xE5\x8E\x86\\sounds\\move.wav";
    const std::string long_chinese = "C:\\" + std::string(300, 'w') + "\\\xE6\x97\xA5\xE5\x8E\x86\\move.wav";
    short_names[wide(folder_128)] = L"C:\\VVVVVV~1\\move.wav";
    short_names[wide(chinese)] = L"C:\\KALEND~1\\sounds\\move.wav";
    short_names[wide(long_chinese)] = L"C:\\WWWWWW~1\\E0A1~1\\move.wav";
    struct Case {
        std::string file;
        std::wstring given;
        bool told;  // NoShortName thrown
    };
    const std::vector<Case> cases = {
        {folder_127, wide(folder_127), false},
        {folder_128, L"C:\\VVVVVV~1\\move.wav", false},
        {chinese, L"C:\\KALEND~1\\sounds\\move.wav", false},
        {long_chinese, L"C:\\WWWWWW~1\\E0A1~1\\move.wav", false},
        // A volume without short names: its answer is the long name.
        {"C:\\" + std::string(200, 'n') + "\\move.wav", wide("C:\\" + std::string(200, 'n') + "\\move.wav"), true},
        {"D:\\\xE6\x97\xA5\\move.wav", wide("D:\\\xE6\x97\xA5\\move.wav"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        calls.clear();
        if (c.told)
            EXPECT_THROW(player->play_async(path_from_utf8(c.file)), platform::sound::NoShortName);
        else
            EXPECT_NO_THROW(player->play_async(path_from_utf8(c.file)));
        EXPECT_EQ(calls, (std::vector<Call>{{L"", SND_PURGE}, {c.given, SND_FILENAME | SND_ASYNC}}));
    }
}

// Under wine, with its own short names: a sound file in a folder named in another script, and
// one under a program folder path of 300 characters, reach PlaySound by names that the
// multimedia file API opens, and that name the same files.
TEST_F(PlaySoundPlayer, RealFilesBeyondTheLimitsOpenByTheNamePlaySoundIsGiven) {
    testkit::TempDir dir;
    fs::path deep = dir.path();
    while (path_to_utf8(deep / "sounds" / "move.wav").size() < 300)
        deep /= path_from_utf8("Programme \xC3\x84 \xE6\x97\xA5\xE5\x8E\x86 Ordner");
    for (const fs::path& program_dir : {dir.path(), deep}) {
        const fs::path file = program_dir / "sounds" / "move.wav";
        testkit::write_all(file, testkit::read_all(fs::path(VK_SOURCE_DIR) / "assets" / "sounds" / "move.wav"));
        SCOPED_TRACE(path_to_utf8(file) + " (" + std::to_string(file.wstring().size()) + " characters)");
        calls.clear();
        auto system_player = platform::sound::make_play_sound_player(recording_play_sound);
        system_player->play_async(file);
        ASSERT_EQ(calls.size(), 2u);
        const std::wstring given = calls[1].sound;
        EXPECT_NE(given, file.wstring());
        EXPECT_LT(given.size(), platform::sound::PLAY_SOUND_NAME_LIMIT);
        EXPECT_TRUE(multimedia_api_opens(given));
        EXPECT_EQ(long_form(given), file.wstring());
    }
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
