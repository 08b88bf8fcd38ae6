// Sound effects through the real play path (variant names, the play worker, the file check)
// into the recording player, with the module's two messages spoken through the recording
// speech library.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "fake_sound.h"
#include "fake_speech.h"
#include "log.h"
#include "nvda.h"
#include "platform/fs.h"
#include "sounds.h"
#include "testkit.h"

namespace {

using testing::ElementsAre;
namespace fs = std::filesystem;

class Sounds : public testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"click1.wav", "click2.wav", "click3.wav", "sub/x.wav"})
            testkit::write_all(program_.path() / "sounds" / platform::fs::path_from_utf8(name), "RIFF");
        testkit::write_sound_files(program_.path());
        platform::fs::set_program_dir(program_.path());
        testkit::record_sounds();
    }
    void TearDown() override {
        testkit::stop_recording_sounds();
        platform::fs::set_program_dir({});
        nvda::reset_for_tests();
    }
    void speak_through_recorder() { testkit::load_speech_recorder(speech_.path()); }
    // Plays `name` and returns the file the worker started.
    std::string played(const std::string& name) {
        testkit::clear_played();
        sounds::play(name);
        EXPECT_TRUE(testkit::wait_for_played(1)) << name;
        auto p = testkit::played_sounds();
        return p.empty() ? std::string() : p.front();
    }

    testkit::TempDir program_;
    testkit::TempDir speech_;
};

TEST_F(Sounds, EachPlayStopsTheCurrentSoundThenStartsTheFile) {
    struct Case {
        std::string name, file;
    };
    // With 1 as the upper limit the draw can only give 1, so the file is certain. The cases also
    // show that a plus sign and spaces around the number are accepted, and that a missing or
    // different extension still leads to the .wav file.
    for (const Case& c : std::vector<Case>{{"move.wav", "move.wav"},
                                           {"sub/x.wav", "sub/x.wav"},
                                           {"click*1.wav", "click1.wav"},
                                           {"click*+1.wav", "click1.wav"},
                                           {"click* 1 .wav", "click1.wav"},
                                           {"click*1", "click1.wav"},
                                           {"click*1.ogg", "click1.wav"}}) {
        testkit::clear_played();
        sounds::play(c.name);
        // The worker runs on its own thread, so the test waits for both events before it compares
        // their order.
        ASSERT_TRUE(testkit::wait_for_sound_events(2)) << c.name;
        EXPECT_THAT(testkit::sound_events(), ElementsAre("stop", "play " + c.file)) << c.name;
    }
}

TEST_F(Sounds, AbsoluteNameReplacesTheSoundsFolder) {
    testkit::TempDir elsewhere;
    auto file = elsewhere.path() / "outside.wav";
    testkit::write_all(file, "RIFF");
    EXPECT_EQ(sounds::get_resource_path(platform::fs::path_to_utf8(file)), platform::fs::path_to_utf8(file));
    EXPECT_EQ(played(platform::fs::path_to_utf8(file)), platform::fs::path_to_utf8(file));
}

TEST_F(Sounds, VariantNameDrawsEveryNumberInItsRangeAndOnlyThose) {
    for (const std::string name : {"click*3.wav", "click*3", "click*3.ogg"}) {
        std::set<std::string> seen;
        // If the draw is even, the chance that 120 plays miss a given one of the three files is
        // (2/3)^120, about 1 in 10^21.
        for (int i = 0; i < 120; ++i) seen.insert(played(name));
        EXPECT_EQ(seen, (std::set<std::string>{"click1.wav", "click2.wav", "click3.wav"})) << name;
    }
}

TEST_F(Sounds, BadVariantNumberIsSpokenAndTheCurrentSoundPlaysOn) {
    speak_through_recorder();
    // In turn: zero, no number, a letter, two stars, a negative number, trailing text, and a
    // number too large for 64 bits.
    for (const std::string name : {"click*0.wav", "click*.wav", "click*x.wav", "a*b*2.wav", "click*-1.wav",
                                   "click*1x.wav", "click*99999999999999999999.wav"}) {
        testkit::clear_spoken();
        testkit::clear_played();
        sounds::play(name);
        ASSERT_TRUE(testkit::wait_for_spoken(1)) << name;
        EXPECT_THAT(testkit::spoken_texts(), ElementsAre("Invalid range format.")) << name;
        // No worker was started, so nothing can be stopped later either.
        EXPECT_TRUE(testkit::sound_events().empty()) << name;
    }
}

TEST_F(Sounds, MissingFileStopsTheCurrentSoundBeforeItsNameIsSpoken) {
    // With speech off the text is logged on the worker, so the sound calls made before it show.
    std::mutex m;
    std::map<std::string, std::vector<std::string>> events_when_spoken;
    vlog::set_sink([&](const std::string& line) {
        auto at = line.find("Speak request ignored for: ");
        if (at == std::string::npos) return;
        // The sink runs on the worker's thread while the loop below reads the same map.
        std::lock_guard<std::mutex> lock(m);
        // 27 is the length of the searched prefix with its final space, so the key is the spoken
        // text alone. The value is a snapshot of the sound calls made up to that moment.
        events_when_spoken[line.substr(at + 27)] = testkit::sound_events();
    });
    testing::internal::CaptureStdout();
    sounds::play("gone.wav");
    ASSERT_TRUE(testkit::wait_for_sound_events(1));
    // Waits at most 500 times 10 ms, about 5 seconds, and holds the lock only while it looks at
    // the map.
    for (int i = 0; i < 500 && [&] { std::lock_guard<std::mutex> l(m); return events_when_spoken.empty(); }(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The sink refers to the local mutex and map, so it must be gone before they are.
    vlog::set_sink(nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Simulated Speak (NVDA not loaded): Sound file 'gone.wav' not found.\n");
    std::lock_guard<std::mutex> lock(m);
    EXPECT_THAT(events_when_spoken["Sound file 'gone.wav' not found."], ElementsAre("stop"));
}

TEST_F(Sounds, MissingVariantNamesTheDrawnFile) {
    speak_through_recorder();
    // The limit of 1 makes the drawn name certain, so the message can be compared word for word.
    sounds::play("gone*1.wav");
    ASSERT_TRUE(testkit::wait_for_spoken(1));
    EXPECT_THAT(testkit::spoken_texts(), ElementsAre("Sound file 'gone1.wav' not found."));
    EXPECT_THAT(testkit::sound_events(), ElementsAre("stop"));
}

TEST_F(Sounds, PlaybackFailureEndsTheWorkerSilently) {
    speak_through_recorder();
    testkit::fail_sound_playback(true);
    sounds::play("move.wav");
    // The second play shows that a failed worker doesn't keep the next one from starting.
    sounds::play("view.wav");
    ASSERT_TRUE(testkit::wait_for_sound_events(2));
    // Each worker stopped at its failing stop: nothing played, nothing spoken.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_THAT(testkit::sound_events(), ElementsAre("stop", "stop"));
    EXPECT_TRUE(testkit::spoken_texts().empty());
}

// A file the system can open by its short name only, on a volume that has none: the sound is
// still asked for, nothing is spoken, and the log says why once for the folder, not per sound.
TEST_F(Sounds, AVolumeWithoutShortNamesIsLoggedOnceForTheFolder) {
    speak_through_recorder();
    std::mutex m;
    std::vector<std::string> lines;
    vlog::set_sink([&](const std::string& line) {
        std::lock_guard<std::mutex> lock(m);
        lines.push_back(line);
    });
    testkit::play_without_short_names(true);
    for (const char* name : {"move.wav", "view.wav", "tik.wav"}) {
        sounds::play(name);
        ASSERT_TRUE(testkit::wait_for_played(testkit::played_sounds().size() + 1)) << name;
    }
    // The log line is written after the play is recorded.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    vlog::set_sink(nullptr);
    EXPECT_THAT(testkit::played_sounds(), testing::UnorderedElementsAre("move.wav", "view.wav", "tik.wav"));
    EXPECT_TRUE(testkit::spoken_texts().empty());
    std::lock_guard<std::mutex> lock(m);
    ASSERT_EQ(lines.size(), 1u) << testing::PrintToString(lines);
    EXPECT_THAT(lines[0], testing::HasSubstr(" - WARNING - root - Sounds may stay silent: no short name for "));
}

}  // namespace
