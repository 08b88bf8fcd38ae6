// How long a navigation key within a loaded year takes to reach the speech call, and how long a
// filtered key takes whose search runs through other years, beside the floor of that search:
// keys go through the frame's real char hook and on_key_down, speech and sound are the recording
// fakes, the holiday data comes from a fake server on 127.0.0.1.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

#include <benchmark/benchmark.h>
#include <wx/evtloop.h>

#include "config.h"
#include "navigation.h"
#include "ratios.h"
#include "testkit_wx.h"
#include "ui/dates.h"
#include "ui/wxtext.h"

using namespace testkit_wx;
using Clock = std::chrono::steady_clock;

namespace {

CalendarFrame* frame = nullptr;
FakeHolidayServer* holiday_server = nullptr;

void server_offline(bool offline) { holiday_server->set_offline(offline); }
int year_requests(int year) { return holiday_server->requests_for_year(year); }

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// The benchmarks run in random order (see main): each sets the shown date it starts from.
void show(const ui::Date& date) {
    frame->current_date = date;
    frame->_ensure_year_data_loaded_if_needed_sync(ui::year_of(date));
    pump();
}

// Time of the whole key handler (the speak call is made inside it; what follows it is the move
// sound, the start of the date lookup worker and the layout) and time until the text reaches the
// speech library on its own thread. The benchmark's own time is key to speech library.
void BM_NavigationKeyToSpeak(benchmark::State& state) {
    show(date::year{2025} / 6 / 10);
    std::vector<double> handler_us, arrival_us;
    bool forward = true;
    for (auto _ : state) {
        testkit::clear_spoken();
        const auto start = Clock::now();
        send_key(*frame, forward ? WXK_RIGHT : WXK_LEFT);
        const auto handled = Clock::now();
        // The speech thread needs nothing from the GUI thread: wait without pumping.
        const bool spoken = testkit::wait_for_spoken(1, 2s);
        const auto arrived = Clock::now();
        state.PauseTiming();
        if (!spoken) {
            state.SkipWithError("no speech");
            break;
        }
        handler_us.push_back(std::chrono::duration<double, std::micro>(handled - start).count());
        arrival_us.push_back(std::chrono::duration<double, std::micro>(arrived - start).count());
        pump(2ms);
        forward = !forward;
        state.ResumeTiming();
    }
    state.counters["median_handler_us"] = median(handler_us);
    state.counters["median_to_speech_library_us"] = median(arrival_us);
}
BENCHMARK(BM_NavigationKeyToSpeak)->Iterations(2000)->Unit(benchmark::kMicrosecond);

// The steps a step announcement takes before its speak call, one by one, to show where the
// key-to-speech time goes.
template <typename Step>
void BM_BeforeSpeak(benchmark::State& state, Step step) {
    for (auto _ : state) {
        step();
        state.PauseTiming();
        pump(1ms);
        state.ResumeTiming();
    }
}
BENCHMARK_CAPTURE(BM_BeforeSpeak, translation_fetch,
                  [] { benchmark::DoNotOptimize(config::get_translation_func()); })
    ->Iterations(300)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BeforeSpeak, date_text, [] {
    benchmark::DoNotOptimize(ui::format_date(frame->current_date, "%A, %B %d, %Y"));
})->Iterations(300)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BeforeSpeak, date_label, [] {
    static bool odd = false;
    odd = !odd;
    frame->date_display_text->SetLabelText(odd ? "Tuesday, June 10, 2025" : "Wednesday, June 11, 2025");
})->Iterations(300)->Unit(benchmark::kMicrosecond);

// A type no date of the benchmark's years carries: a filtered search through them finds nothing.
const ui::EventFilter RARE_TYPE = {{"red_date_status", "all"}, {"selected_event_type", "Rare"}};
const ui::EventFilter NO_FILTER = {{"red_date_status", "all"}, {"selected_event_type", "all"}};

// A filtered key whose search examines all 732 dates, through the shown year and the two after
// it, and finds none: the years beyond the shown one are loaded on the GUI thread as it goes.
// Before each key the shown year is put back as the loaded one, as after the first key.
void filtered_step(benchmark::State& state, int shown_year, bool offline) {
    const ui::Date shown = date::year{shown_year} / 12 / 20;
    show(shown);
    const holiday_checker::YearEventList shown_list = frame->current_year_full_events;
    frame->active_filters = RARE_TYPE;
    server_offline(offline);
    std::vector<double> handler_ms;
    std::size_t spoken = 0, requests = 0;
    for (auto _ : state) {
        state.PauseTiming();
        frame->current_date = shown;
        frame->current_year_of_data = shown_year;
        frame->current_year_full_events = shown_list;
        testkit::clear_spoken();
        const int requests_before = year_requests(shown_year + 1) + year_requests(shown_year + 2);
        state.ResumeTiming();
        const auto start = Clock::now();
        send_key(*frame, WXK_RIGHT);
        handler_ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        state.PauseTiming();
        pump(20ms);
        spoken += testkit::spoken_texts().size();
        requests += year_requests(shown_year + 1) + year_requests(shown_year + 2) - requests_before;
        state.ResumeTiming();
    }
    server_offline(false);
    frame->active_filters = NO_FILTER;
    state.counters["median_key_ms"] = median(handler_ms);
    state.counters["public_holiday_requests_per_key"] = double(requests) / double(state.iterations());
    state.counters["spoken_texts_per_key"] = double(spoken) / double(state.iterations());
}

// Servers up, three years with data: each key loads the two years after the shown one.
void BM_FilteredStepAcrossThreeCachedYears(benchmark::State& state) { filtered_step(state, 2101, false); }

// The floor of that key: the same step and search over the same three years' lists, already in
// memory as the frame loaded them, with no window, no load and no request between.
void BM_FilteredStepFloor(benchmark::State& state) {
    const ui::Date shown = date::year{2101} / 12 / 20;
    std::map<int, ui::YearEventList> lists;
    for (int year = 2101; year <= 2103; ++year) {
        frame->_ensure_year_data_loaded_if_needed_sync(year);
        lists[year] = frame->current_year_full_events;
    }
    const navigation::IsVisible is_visible = [&lists](const ui::Date& candidate) {
        const auto it = lists.find(ui::year_of(candidate));
        return it != lists.end() && navigation::visible(RARE_TYPE, it->second, candidate);
    };
    const navigation::Search search = [&is_visible](const ui::Date& start, int direction, int attempts) {
        return navigation::next_visible(start, direction, attempts, is_visible);
    };
    for (auto _ : state) {
        const navigation::StepOutcome outcome = navigation::step(shown, {navigation::Unit::Day, +1}, search);
        if (outcome.kind != navigation::StepOutcome::Kind::NoMatch) state.SkipWithError("the search found a date");
    }
}

// Both in repetitions run in random order among the others (see main); the ratio compares medians.
constexpr int REPETITIONS = 7;
BENCHMARK(BM_FilteredStepAcrossThreeCachedYears)
    ->Iterations(50)->Repetitions(REPETITIONS)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FilteredStepFloor)->Repetitions(REPETITIONS)->Unit(benchmark::kMicrosecond);

// Servers failing at once, the two years after the shown one never fetched: one load each, one
// set of failure texts each, then the no-match text.
void BM_FilteredStepAcrossEmptyYearOffline(benchmark::State& state) { filtered_step(state, 2201, true); }
BENCHMARK(BM_FilteredStepAcrossEmptyYearOffline)->Iterations(50)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (!start_wx_app(argc, argv)) return 2;
    int rc = 0;
    {
        wxGUIEventLoop loop;
        wxEventLoopActivator active(&loop);
        testkit::TempDir dir;
        FakeHolidayServer server;
        server.set_public_holidays(2025, R"([
          {"date": "2025-06-10", "localName": "Bench Day", "types": ["Public"]},
          {"date": "2025-06-11", "localName": "Second Day", "types": ["Public"]}
        ])");
        for (int year = 2101; year <= 2103; ++year) {
            server.set_public_holidays(year, "[{\"date\": \"" + std::to_string(year) +
                                                 "-07-01\", \"localName\": \"Filler\", \"types\": [\"Public\"]}]");
        }
        server.set_public_holidays(2201, R"([{"date": "2201-07-01", "localName": "Filler", "types": ["Public"]}])");
        holiday_server = &server;
        prepare_program_folder(dir.path(), server);
        frame = new CalendarFrame(nullptr, "Velkaro");
        pump_until([] { return frame->current_year_of_data.has_value(); });
        rc = bench::run_with_ratios(argc, argv,
                                    {{"BM_FilteredStepAcrossThreeCachedYears", "BM_FilteredStepFloor"}},
                                    benchmark::kMicrosecond);
    }
    std::fflush(stdout);
    std::_Exit(rc);
}
