// The calendar as its user meets it: the welcome and the year, then a day on, a year on, the
// date's events and the way out, each answered with what the user must hear.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "calendar_process.h"
#include "key_steps.h"
#include "platform/os.h"

namespace {

using Speech = CalendarProcess::Speech;

class StartupKeys : public ::testing::TestWithParam<Speech> {};

TEST_P(StartupKeys, WelcomeYearAndKeysAreSpokenThenQuitWithYes) {
    CalendarProcess calendar(GetParam());
    const auto opened = today();
    auto window = start_and_walk(calendar, opened, main_window_steps(opened));
    ASSERT_TRUE(window);
    close_by_keys(calendar, *window);
    EXPECT_EQ(calendar.wait_exit(10), 0);
    if (GetParam() == Speech::stand_in) {
        // Spoken through the library, so nothing is simulated on standard output.
        EXPECT_EQ(calendar.out().find("Simulated Speak"), std::string::npos) << calendar.out();
    }
}

// The key that asks to quit is not taken for the answer: the confirmation waits for one, with its
// default answer (Yes) still the one that Return gives.
TEST(StartupQuitKeys, TheConfirmationWaitsForAnAnswerOfItsOwn) {
    for (const char* key : {"q", "Escape"}) {
        SCOPED_TRACE(key);
        CalendarProcess calendar;
        calendar.start();
        auto window = calendar.wait_window("^" + CALENDAR_TITLE + "$", 20);
        ASSERT_TRUE(window) << "no main window";
        calendar.key(*window, key);
        auto confirm = calendar.wait_window(CONFIRM_EXIT_TITLE, 10);
        ASSERT_TRUE(confirm) << "no exit confirmation";
        std::this_thread::sleep_for(std::chrono::seconds(1));
        ASSERT_TRUE(calendar.wait_window(CONFIRM_EXIT_TITLE, 1)) << "the key answered the confirmation";
        calendar.key(*confirm, "Return");
        EXPECT_EQ(calendar.wait_exit(10), 0);
    }
}

// The stand-in is a Windows library; the Linux calendar's own library speaks through the desktop.
constexpr Speech SPEECHES[] = {Speech::none, Speech::stand_in};
constexpr std::size_t SPEECH_COUNT = platform::os::is_windows ? 2 : 1;
INSTANTIATE_TEST_SUITE_P(Speech, StartupKeys, ::testing::ValuesIn(SPEECHES, SPEECHES + SPEECH_COUNT),
                         [](const auto& info) { return std::string(info.param == Speech::none ? "OnStandardOutput" : "ThroughTheLibrary"); });

}  // namespace
