#pragma once
// Recording sound player for tests: installed behind platform::sound, so sounds::play goes
// through its real path (variant names, the play worker, the file check) and ends up here.
//
//     testkit::TempDir dir;
//     testkit::write_sound_files(dir.path());          // dir/sounds/*.wav for the eight names
//     platform::fs::set_program_dir(dir.path());
//     testkit::record_sounds();
//     sounds::play("move.wav");
//     ASSERT_TRUE(testkit::wait_for_played(1));
//     EXPECT_EQ(testkit::played_sounds(), std::vector<std::string>{"move.wav"});
//
// Each play runs on a worker thread of its own: wait for a count before looking.
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "testkit.h"  // WAIT_LIMIT

namespace testkit {

// Installs the recorder as the process's sound player (again and again is fine) and clears it.
void record_sounds();
// Puts the system's player back.
void stop_recording_sounds();

// Sounds started, in order, each as its path relative to the program folder's "sounds" folder
// ("move.wav", "sub/x.wav"), or the full path when it lies elsewhere.
std::vector<std::string> played_sounds();
// Every call in order: "stop" and "play NAME" (NAME as in played_sounds).
std::vector<std::string> sound_events();
void clear_played();
// True once at least `count` sounds have been started.
bool wait_for_played(std::size_t count, std::chrono::milliseconds timeout = WAIT_LIMIT);
// True once at least `count` events (stops and plays) have been recorded.
bool wait_for_sound_events(std::size_t count, std::chrono::milliseconds timeout = WAIT_LIMIT);
// From now on, playback calls fail as they do without audio output (the call is still recorded).
void fail_sound_playback(bool fail);
// From now on, each play is recorded and then answered as on a volume without short names, for a
// file the system cannot open by its full name (platform::sound::NoShortName).
void play_without_short_names(bool on);

// The calendar's eight sound names.
const std::vector<std::string>& sound_names();
// Writes a small placeholder file for each of the eight names into `program_dir`/sounds.
void write_sound_files(const std::filesystem::path& program_dir);

}  // namespace testkit
