// Our Linux speech library as the calendar sees it: a loadable file that exports the speaking
// function, hands texts to speech-dispatcher, and answers an error, without crashing, while no
// speech-dispatcher can be reached.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "fake_dispatcher.h"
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

TEST(SpeechLibrary, SpeaksThroughTheDispatcherAndReportsWhenItIsGone) {
    testkit::TempDir dir;
    auto socket = dir / "speechd.sock";
    // Points the client at our socket only; no real speech service can be reached or started.
    setenv("SPEECHD_ADDRESS", ("unix_socket:" + socket.string()).c_str(), 1);
    SpeakFn speak = speak_function();
    ASSERT_NE(speak, nullptr);

    EXPECT_NE(speak(u"nobody listens"), 0);
    EXPECT_NE(speak(u""), 0);
    {
        FakeDispatcher dispatcher(socket);
        EXPECT_EQ(speak(u"Selamat datang di Velkaro. 😀"), 0);
        EXPECT_EQ(speak(u"line one\n.leading dot"), 0);
        EXPECT_EQ(speak(u""), 0);
        ASSERT_TRUE(wait_for_messages(dispatcher, 2));
        auto m = dispatcher.messages();
        ASSERT_EQ(m.size(), 2u);
        EXPECT_EQ(m[0].priority, "text");
        EXPECT_EQ(m[0].text, "Selamat datang di Velkaro. 😀");
        EXPECT_EQ(m[1].text, "line one\n.leading dot");
    }
    // The service went away: errors, then it is taken up again when it returns.
    EXPECT_NE(speak(u"lost"), 0);
    EXPECT_NE(speak(u"lost too"), 0);
    FakeDispatcher again(socket);
    EXPECT_EQ(speak(u"back"), 0);
    ASSERT_TRUE(wait_for_messages(again, 1));
    EXPECT_EQ(again.messages().front().text, "back");
    unsetenv("SPEECHD_ADDRESS");
}

}  // namespace
}  // namespace speech_test
