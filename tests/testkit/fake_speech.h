#pragma once
// Recording speech library for tests. It is a real shared library exporting
// nvdaController_speakText; the nvda module loads it through its real loading path (file in the
// working directory, trusted digest, dlopen, symbol look-up), and every text it is given is
// recorded here, whatever thread spoke it.
//
//     testkit::TempDir dir;
//     testkit::load_speech_recorder(dir.path());      // nvda::NVDA_LOADED() is now true
//     nvda::speak("Hello");
//     ASSERT_TRUE(testkit::wait_for_spoken(1));
//     EXPECT_EQ(testkit::spoken_texts(), std::vector<std::string>{"Hello"});
//
// With speech off, nvda::speak prints "Simulated Speak (NVDA not loaded): {text}" on standard
// output: capture it with testing::internal::CaptureStdout().
//
// Speech threads are detached, but texts reach the library in the order nvda::speak was called
// (a key press, nvda::cut, drops those still waiting): wait for a count, then compare in order.
//
// A program run as a process of its own (the calendar under a test) can load the same library:
// copy speech_recorder_library() into its working directory as "nvdaControllerClient32.dll"
// (the program must trust its digest) and set VELKARO_TEST_SPOKEN_FILE to a file path; each text
// is then appended there in UTF-8 with a line end.
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/os.h"
#include "testkit.h"  // WAIT_LIMIT

namespace testkit {

// The built recorder and a library without the speaking export (for refusal tests).
std::filesystem::path speech_recorder_library();
std::filesystem::path no_export_library();

// Copies the recorder into `dir` as "nvdaControllerClient32.dll" and trusts its digest for this
// run. Returns the copy's path.
std::filesystem::path install_speech_recorder(const std::filesystem::path& dir);

// install_speech_recorder, then nvda::reset_for_tests() and nvda::setup() with `dir` as the
// working directory (the previous one is restored), then clear_spoken(). Throws when speech is
// not on afterwards.
void load_speech_recorder(const std::filesystem::path& dir);

// Texts the loaded recorder received, in arrival order; empty when none is loaded.
std::vector<std::string> spoken_texts();
void clear_spoken();
// True once at least `count` texts have arrived.
bool wait_for_spoken(std::size_t count, std::chrono::milliseconds timeout = WAIT_LIMIT);
// Calls of the recorder's speaking function, refused ones included.
std::size_t speak_calls();
// The next text given to the recorder is refused. On Linux the call then throws `why`; a Windows
// library must not throw, so there it returns a nonzero status (NVDA's own when it is not
// running) and records nothing.
void fail_next_speak(const std::string& why);
// The next text given to the recorder is answered with `status` (nonzero) and not recorded.
void refuse_next_speak(unsigned long status);
inline constexpr bool REFUSED_SPEAK_THROWS = !platform::os::is_windows;
// The next text given to the recorder stays inside its call, not yet recorded, until
// release_held_speak(); wait_for_held_speak() is true once it is there.
void hold_next_speak();
bool wait_for_held_speak(std::chrono::milliseconds timeout = WAIT_LIMIT);
// The call that gives the recorder `text`, whenever it comes, stays inside it so too (a screen
// reader that hangs on one text); wait_for_held_speak_of(text) is true once it is there.
void hold_speak_of(const std::string& text);
bool wait_for_held_speak_of(const std::string& text, std::chrono::milliseconds timeout = WAIT_LIMIT);
// Lets out every call held so far.
void release_held_speak();

}  // namespace testkit
