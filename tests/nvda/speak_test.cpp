// Speaking with the library loaded (texts reach it intact and in the order they were spoken, from
// many threads at once and on a loaded machine; a key press drops what still waits) and without
// it (the warning line and the simulated line on standard output, on the caller's thread).
#include <algorithm>
#include <thread>

#include "fixture.h"
#include "platform/env.h"
#include "platform/fs.h"

namespace nvda_test {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::UnorderedElementsAreArray;

// Each text could be damaged in its own way: an empty one dropped, a trailing space trimmed,
// letters outside ASCII garbled, an emoji split where characters are 16 bits wide, or a line break
// cut.
const std::vector<std::string> SAMPLE_TEXTS = {
    "We are currently in 2026.", "", "Selamat datang di Velkaro. Negara: Indonesia ",
    "Tahun Baru Imlek — 2577 ✓", "한국 설날 😀 (tail)", "line one\nline two"};

// Without the library a text is written as the log writes it: a line break, a carriage return or
// an escape sequence in a server's holiday name leaves one line, and the terminal as it was.
TEST_F(NvdaSetup, WithoutTheLibraryEveryTextIsLoggedAndPrintedOnOneLine) {
    struct Case {
        std::string text;
        std::string written;
    };
    std::vector<Case> cases;
    for (const auto& text : SAMPLE_TEXTS) {
        if (text.find('\n') == std::string::npos) cases.push_back({text, text});
    }
    cases.push_back({"line one\nline two", "line one\\nline two"});
    cases.push_back({"Hari Raya\r\x1b[31mMerah\x1b[0m\tLibur\xC2\x9B" "2J\n",
                     "Hari Raya\\r\\x1B[31mMerah\\x1B[0m\\tLibur\\u009B2J\\n"});
    std::vector<std::string> expected_log;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        testing::internal::CaptureStdout();
        nvda::speak(c.text);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "Simulated Speak (NVDA not loaded): " + c.written + "\n");
        expected_log.push_back("WARNING NVDA not available. Speak request ignored for: " + c.written);
    }
    EXPECT_EQ(lines(), expected_log);
}

TEST_F(NvdaSetup, LibraryWithoutTheExportLeavesSpeakOnTheSimulatedPath) {
    fs::copy_file(testkit::no_export_library(), dll());
    nvda::add_trusted_digest(digest_of(dll()));
    nvda::setup();
    // Capturing starts after setup, so the comparison covers the output of speak alone.
    testing::internal::CaptureStdout();
    nvda::speak("Hello");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Simulated Speak (NVDA not loaded): Hello\n");
}

class NvdaSpeaking : public NvdaSetup {
protected:
    void SetUp() override {
        // The base part must run first: it resets the module, which would undo a library loaded
        // earlier, and it makes work_ the current directory.
        NvdaSetup::SetUp();
        testkit::load_speech_recorder(work_.path());
    }
};

TEST_F(NvdaSpeaking, TextsReachTheLibraryIntactAndNothingIsLoggedOrPrinted) {
    auto before = lines().size();
    testing::internal::CaptureStdout();
    for (const auto& text : SAMPLE_TEXTS) nvda::speak(text);
    ASSERT_TRUE(testkit::wait_for_spoken(SAMPLE_TEXTS.size()));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_THAT(testkit::spoken_texts(), ElementsAreArray(SAMPLE_TEXTS));
    EXPECT_EQ(lines().size(), before);
}

TEST_F(NvdaSpeaking, TextsSpokenInARowArriveInThatOrderOnABusyMachine) {
    testkit::BusyMachine busy;
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        testkit::clear_spoken();
        std::vector<std::string> said;
        for (int i = 0; i < 12; ++i) said.push_back("round " + std::to_string(round) + " text " + std::to_string(i));
        for (const auto& text : said) nvda::speak(text);
        ASSERT_TRUE(testkit::wait_for_spoken(said.size(), std::chrono::seconds(30)));
        ASSERT_THAT(testkit::spoken_texts(), ElementsAreArray(said));
    }
}

// A screen reader that holds one text: the next waits its turn; a key press drops the waiting one,
// and what is said after the key goes first once the held text is plainly slow, without waiting
// for it to be taken.
TEST_F(NvdaSpeaking, AKeyDropsTheWaitingTextsAndWhatFollowsDoesNotWaitForThem) {
    testkit::hold_next_speak();
    nvda::speak("held in the library");
    ASSERT_TRUE(testkit::wait_for_held_speak());
    nvda::speak("waiting behind it");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(testkit::spoken_texts().empty()) << "a text overtook the one before it";
    nvda::cut();
    nvda::speak("after the key");
    ASSERT_TRUE(testkit::wait_for_spoken(1)) << "the text after the key waits for the held one";
    testkit::release_held_speak();
    ASSERT_TRUE(testkit::wait_for_spoken(2));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the dropped text would show by now
    EXPECT_THAT(testkit::spoken_texts(), ElementsAre("after the key", "held in the library"));
    nvda::speak("and on");
    ASSERT_TRUE(testkit::wait_for_spoken(3));
    EXPECT_EQ(testkit::spoken_texts().back(), "and on");
}

// The text after a key is not handed over before the one whose turn came just before the key:
// the last text the user hears is the last one said, however late its thread calls the library.
TEST_F(NvdaSpeaking, AKeyRightAfterATextWasHandedOverLetsItGoFirst) {
    testkit::hold_next_speak();
    nvda::speak("handed over");
    ASSERT_TRUE(testkit::wait_for_held_speak());
    nvda::cut();
    nvda::speak("after the key");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(testkit::spoken_texts().empty()) << "the text after the key went first";
    testkit::release_held_speak();
    ASSERT_TRUE(testkit::wait_for_spoken(2));
    EXPECT_THAT(testkit::spoken_texts(), ElementsAre("handed over", "after the key"));
}

// A screen reader that hangs on one text: once it has held it for a moment the texts after it go
// on in their order, without a key; a key still drops what waits behind another slow text; and
// the hung call returning at last changes nothing.
TEST_F(NvdaSpeaking, ATextTheLibraryHoldsNoLongerHoldsTheTextsAfterIt) {
    using testing::UnorderedElementsAre;
    testkit::hold_speak_of("hung");
    nvda::speak("before");
    nvda::speak("hung");
    ASSERT_TRUE(testkit::wait_for_held_speak_of("hung"));
    nvda::speak("after one");
    nvda::speak("after two");
    ASSERT_TRUE(testkit::wait_for_spoken(3, std::chrono::seconds(1)))
        << "the texts after a held one wait for it: " << testing::PrintToString(testkit::spoken_texts());
    EXPECT_THAT(testkit::spoken_texts(), ElementsAre("before", "after one", "after two"));

    testkit::hold_speak_of("slow");
    nvda::speak("slow");
    ASSERT_TRUE(testkit::wait_for_held_speak_of("slow"));
    nvda::speak("dropped by the key");
    nvda::cut();
    nvda::speak("after the key");
    ASSERT_TRUE(testkit::wait_for_spoken(4, std::chrono::seconds(1))) << testing::PrintToString(testkit::spoken_texts());

    testkit::release_held_speak();
    ASSERT_TRUE(testkit::wait_for_spoken(6));
    nvda::speak("and on");
    ASSERT_TRUE(testkit::wait_for_spoken(7, std::chrono::seconds(1)));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the dropped text would show by now
    auto spoken = testkit::spoken_texts();
    ASSERT_EQ(spoken.size(), 7u) << testing::PrintToString(spoken);
    EXPECT_THAT(std::vector<std::string>(spoken.begin(), spoken.begin() + 4),
                ElementsAre("before", "after one", "after two", "after the key"));
    EXPECT_THAT(std::vector<std::string>(spoken.begin() + 4, spoken.begin() + 6), UnorderedElementsAre("hung", "slow"));
    EXPECT_EQ(spoken.back(), "and on");
}

TEST_F(NvdaSpeaking, ManyThreadsSpeakingAtOnceLoseNothing) {
    std::vector<std::string> expected;
    std::vector<std::thread> speakers;
    for (int t = 0; t < 8; ++t) {
        for (int i = 0; i < 25; ++i) expected.push_back("thread " + std::to_string(t) + " text " + std::to_string(i));
        speakers.emplace_back([t] {
            for (int i = 0; i < 25; ++i) nvda::speak("thread " + std::to_string(t) + " text " + std::to_string(i));
        });
    }
    for (auto& s : speakers) s.join();
    // Two hundred threads take a while to start on a busy machine, under wine most of all; a
    // thread that could not start would be logged.
    ASSERT_TRUE(testkit::wait_for_spoken(expected.size(), std::chrono::seconds(30)))
        << testkit::spoken_texts().size() << " of " << expected.size() << " arrived; log: " << testing::PrintToString(lines());
    const auto spoken = testkit::spoken_texts();
    EXPECT_THAT(spoken, UnorderedElementsAreArray(expected));
    // Each thread's texts in the order it spoke them.
    for (int t = 0; t < 8; ++t) {
        const std::string prefix = "thread " + std::to_string(t) + " ";
        std::vector<std::string> of_thread;
        std::copy_if(spoken.begin(), spoken.end(), std::back_inserter(of_thread),
                     [&](const std::string& s) { return s.rfind(prefix, 0) == 0; });
        std::vector<std::string> in_order(expected.begin() + t * 25, expected.begin() + (t + 1) * 25);
        EXPECT_EQ(of_thread, in_order);
    }
}

TEST_F(NvdaSpeaking, FailedLibraryCallIsLoggedAndLaterTextsStillSpeak) {
    if (!testkit::REFUSED_SPEAK_THROWS)
        GTEST_SKIP() << "a Windows library cannot throw into the program; its failures are statuses (next case)";
    testkit::fail_next_speak("recorder refused");
    nvda::speak("lost");
    const std::string error = "ERROR Error during NVDA speak: recorder refused";
    ASSERT_TRUE(wait_for_line(error));
    nvda::speak("kept");
    ASSERT_TRUE(testkit::wait_for_spoken(1));
    EXPECT_THAT(testkit::spoken_texts(), ElementsAre("kept"));
}

// Whatever the library answers (here: NVDA's status when it is not running), nothing is logged
// and the text is not tried again.
TEST_F(NvdaSpeaking, StatusOfTheLibraryIsNeitherLoggedNorRetried) {
    auto before = lines().size();
    testkit::refuse_next_speak(1722);
    nvda::speak("lost");
    nvda::speak("kept");
    ASSERT_TRUE(testkit::wait_for_spoken(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // a retry would show by now
    EXPECT_EQ(testkit::speak_calls(), 2u);
    EXPECT_EQ(testkit::spoken_texts().size(), 1u);
    EXPECT_EQ(lines().size(), before);
}

// A program under test that runs as a process of its own has no in-process record: the library
// then appends what it says to the file its environment names, one text a line.
TEST_F(NvdaSpeaking, TextsAlsoGoToTheFileTheEnvironmentNames) {
    const auto file = work_.path() / "spoken.txt";
    platform::env::set("VELKARO_TEST_SPOKEN_FILE", platform::fs::path_to_utf8(file));
    nvda::speak("Tahun Baru Imlek — 2577 ✓");
    ASSERT_TRUE(testkit::wait_for_spoken(1));
    nvda::speak("second");
    ASSERT_TRUE(testkit::wait_for_spoken(2));
    platform::env::unset("VELKARO_TEST_SPOKEN_FILE");
    EXPECT_EQ(testkit::read_all(file), "Tahun Baru Imlek — 2577 ✓\nsecond\n");
}

}  // namespace
}  // namespace nvda_test
