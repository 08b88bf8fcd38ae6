// Our Linux speech library as the calendar sees it: a loadable file that exports the speaking
// function, hands texts to speech-dispatcher queued in order, takes a restarted service up without
// losing or repeating a text, and answers an error, without crashing, while none can be reached.
// This process has no GUI toolkit, so no key press is ever seen and nothing is cancelled; the
// calendar's own run (tests/speech/calendar) shows the cancels that keys bring.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "fake_dispatcher.h"
#include "platform/fs.h"
#include "platform/library.h"
#include "testkit.h"

namespace speech_test {
namespace {

using SpeakFn = int (*)(const char16_t*);

SpeakFn speak_function() {
    auto lib = platform::library::load(std::filesystem::path(VK_BUILD_DIR) / "nvdaControllerClient32.dll");
    return reinterpret_cast<SpeakFn>(platform::library::find_symbol(lib, "nvdaController_speakText"));
}

bool wait_for_messages(FakeDispatcher& d, std::size_t n) {
    for (int i = 0; i < 500 && d.messages().size() < n; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return d.messages().size() >= n;
}

// Each test gets a socket of its own; no real speech service can be reached there, nor started:
// the client would start speech-dispatcher on the socket it misses unless its user settings say no.
class SpeechLibrary : public testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(dir / "speech-dispatcher");
        testkit::write_all(dir / "speech-dispatcher" / "speechd.conf", "DisableAutoSpawn\n");
        setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);
        setenv("SPEECHD_ADDRESS", ("unix_socket:" + platform::fs::path_to_utf8(socket)).c_str(), 1);
        speak = speak_function();
        ASSERT_NE(speak, nullptr);
    }
    void TearDown() override {
        unsetenv("SPEECHD_ADDRESS");
        unsetenv("XDG_CONFIG_HOME");
    }

    testkit::TempDir dir;
    std::filesystem::path socket = dir / "speechd.sock";
    SpeakFn speak = nullptr;
};

TEST_F(SpeechLibrary, SpeaksThroughTheDispatcherAndReportsWhenItIsGone) {
    EXPECT_NE(speak(u"nobody listens"), 0);
    EXPECT_NE(speak(u""), 0);
    {
        FakeDispatcher dispatcher(socket);
        EXPECT_EQ(speak(u"Selamat datang di Velkaro. 😀"), 0);
        EXPECT_EQ(speak(u"line one\n.leading dot"), 0);
        EXPECT_EQ(speak(u""), 0);
        ASSERT_TRUE(wait_for_messages(dispatcher, 2));
        // Queued one after the other: the "text" priority would let the second cancel the first.
        EXPECT_EQ(dispatcher.events(),
                  (std::vector<std::string>{"message: Selamat datang di Velkaro. 😀", "message: line one\n.leading dot"}));
    }
    // The service went away: errors, then it is taken up again when it returns.
    EXPECT_NE(speak(u"lost"), 0);
    EXPECT_NE(speak(u"lost too"), 0);
    FakeDispatcher again(socket);
    EXPECT_EQ(speak(u"back"), 0);
    ASSERT_TRUE(wait_for_messages(again, 1));
    EXPECT_EQ(again.events(), std::vector<std::string>{"message: back"});
}

// A restart between two texts: the connection the library holds is dead, yet the next text
// reaches the new service, once.
TEST_F(SpeechLibrary, TheTextAfterARestartReachesTheNewServiceOnce) {
    std::vector<std::string> before;
    {
        FakeDispatcher first(socket);
        EXPECT_EQ(speak(u"before the restart"), 0);
        ASSERT_TRUE(wait_for_messages(first, 1));
        before = first.events();
    }
    FakeDispatcher second(socket);
    EXPECT_EQ(speak(u"after the restart"), 0);
    EXPECT_EQ(speak(u"and the next"), 0);
    ASSERT_TRUE(wait_for_messages(second, 2));
    EXPECT_EQ(before, std::vector<std::string>{"message: before the restart"});
    EXPECT_EQ(second.events(), (std::vector<std::string>{"message: after the restart", "message: and the next"}));
}

// The calendar speaks each text from a thread of its own: many at once still give each text once.
TEST_F(SpeechLibrary, TextsFromManyThreadsAreEachSentOnce) {
    FakeDispatcher dispatcher(socket);
    std::vector<std::u16string> texts;
    for (char16_t c = u'a'; c <= u't'; ++c) texts.push_back(u"text " + std::u16string(1, c));
    std::vector<std::thread> threads;
    for (const auto& t : texts) threads.emplace_back([&, t] { EXPECT_EQ(speak(t.c_str()), 0); });
    for (auto& t : threads) t.join();
    ASSERT_TRUE(wait_for_messages(dispatcher, texts.size()));
    std::vector<std::string> expected;
    for (char c = 'a'; c <= 't'; ++c) expected.push_back(std::string("message: text ") + c);
    EXPECT_THAT(dispatcher.events(), testing::UnorderedElementsAreArray(expected));
}

}  // namespace
}  // namespace speech_test
