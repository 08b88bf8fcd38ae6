// Caller-side cost of nvda::speak with the library loaded and of sounds::play, each through its
// real path into the recording speech library and the recording sound player. Run with
// --benchmark_repetitions=N to see the median.
#include <benchmark/benchmark.h>

#include "fake_sound.h"
#include "fake_speech.h"
#include "nvda.h"
#include "platform/fs.h"
#include "sounds.h"
#include "testkit.h"

namespace {

void BM_speak(benchmark::State& state) {
    testkit::TempDir dir;
    testkit::load_speech_recorder(dir.path());
    for (auto _ : state) nvda::speak("Monday, 21 December 2026");
    testkit::wait_for_spoken(static_cast<std::size_t>(state.iterations()));
    testkit::clear_spoken();
}
BENCHMARK(BM_speak)->Repetitions(9)->ReportAggregatesOnly(true)->UseRealTime();

void BM_play(benchmark::State& state) {
    testkit::TempDir dir;
    testkit::write_sound_files(dir.path());
    platform::fs::set_program_dir(dir.path());
    testkit::record_sounds();
    for (auto _ : state) sounds::play("move.wav");
    testkit::wait_for_played(static_cast<std::size_t>(state.iterations()));
    testkit::clear_played();
    platform::fs::set_program_dir({});
}
BENCHMARK(BM_play)->Repetitions(9)->ReportAggregatesOnly(true)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
