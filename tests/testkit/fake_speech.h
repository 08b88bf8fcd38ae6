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
// Speech threads are detached and unordered: wait for a count, then compare as a set when more
// than one text was spoken at once.
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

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
bool wait_for_spoken(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(5));
// The next text given to the recorder makes the library call fail with `why`.
void fail_next_speak(const std::string& why);

}  // namespace testkit
