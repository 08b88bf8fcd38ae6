/*
 * Runs each test case with a calendar of its own: a program folder, recorded sound and speech, a
 * fake holiday server and a captured log. SetUp prepares all this before a frame exists,
 * open_frame creates the window and waits for its first data, and show_date moves it to a day.
 * TearDown lets held requests go and waits for the workers before it destroys the window. Results
 * reach the window only while events are pumped, so the waits go through pump_until and settle.
 */
#include "testkit_wx.h"

#include <filesystem>

#include <wx/weakref.h>

#include "config.h"
#include "fake_sound.h"
#include "fake_speech.h"
#include "holidays.h"
#include "log.h"
#include "platform/fs.h"

namespace testkit_wx {

namespace {

void copy_catalogues(const std::filesystem::path& program_dir) {
    const std::filesystem::path built = std::filesystem::path(VK_BUILD_DIR) / "locales";
    if (std::filesystem::exists(built)) {
        std::filesystem::copy(built, program_dir / "locales",
                              std::filesystem::copy_options::recursive);
    }
}

bool workers_done(const CalendarFrame& f) {
    // A worker that was never created counts as done.
    auto done = [](const std::shared_ptr<ui::Worker>& w) { return !w || !w->running(); };
    return done(f.year_data_worker_thread) && done(f.holiday_info_worker_thread);
}

}  // namespace

void prepare_program_folder(const std::filesystem::path& dir, const FakeHolidayServer& server) {
    platform::fs::set_program_dir(dir);
    testkit::write_sound_files(dir);
    copy_catalogues(dir);
    testkit::record_sounds();
    testkit::load_speech_recorder(dir);
    config::init_config();
    holidays::settings().holiday_api_url = server.holiday_api_url();
    holidays::settings().CUSTOM_DATA_URL_TEMPLATE = server.custom_data_url_template();
    holidays::settings().request_timeout_seconds = 2;
    holidays::setup();
    // Last, so that nothing heard during the preparation counts in a test.
    clear_recordings();
}

void CalendarFixture::SetUp() {
    // The sink holds `this`, so TearDown has to remove it before the fixture goes.
    vlog::set_sink([this](const std::string& line) {
        std::lock_guard<std::mutex> lock(log_mutex_);
        log_.push_back(line);
    });
    prepare_program_folder(program_dir.path(), server);
    ui::settings() = ui::Settings{};  // what an earlier case shortened
}

void CalendarFixture::TearDown() {
    // First of all, or a worker waiting on a held year could not end within the 3 s below.
    server.release_all();
    // Becomes null when the window is destroyed, so a test that closed its frame leaves no
    // dangling pointer to use here.
    wxWeakRef<CalendarFrame> alive(frame);
    if (alive) {
        pump_until([&] { return workers_done(*alive); }, 3s);
        alive->Destroy();
    }
    // Destroy() only schedules the deletion of a frame; the idle work done by this pump carries it
    // out, while the log sink is still in place.
    pump();
    frame = nullptr;
    vlog::set_sink(nullptr);
}

CalendarFrame& CalendarFixture::open_frame() {
    frame = new CalendarFrame(nullptr, "Velkaro 1.0.0-Beta.3");
    const bool shown = pump_until([&] {
        return frame->current_year_of_data.has_value() &&
               !frame->holiday_info_text->GetLabel().empty();
    });
    EXPECT_TRUE(shown) << "the first year was never installed";
    // The year sentence runs on a speech thread of its own: let it arrive before clearing.
    if (shown) {
        // The whole text has to match, for instance "We are currently in 2025."
        EXPECT_TRUE(wait_for_text("We are currently in " +
                                  std::to_string(*frame->current_year_of_data) + "."));
    }
    settle(50ms);
    clear_recordings();
    return *frame;
}

CalendarFrame& CalendarFixture::open_frame_at(int year, int month, int day) {
    open_frame();
    show_date(year, month, day);
    return *frame;
}

void CalendarFixture::show_date(int year, int month, int day) {
    frame->current_date = date::year{year} / month / day;
    frame->target_year_for_worker = year;
    frame->_ensure_year_data_loaded_if_needed_sync(year);
    // Emptied so that the wait below ends on the new day's text; the old one would satisfy it at
    // once.
    frame->holiday_info_text->SetLabel("");
    frame->update_display_and_speak(false, false);
    EXPECT_TRUE(pump_until([&] { return !frame->holiday_info_text->GetLabel().empty(); }));
    settle(50ms);
    clear_recordings();
    std::lock_guard<std::mutex> lock(log_mutex_);
    // open_frame leaves the log as it is; here the lines of opening and loading go too, so a later
    // wait_for_log cannot match them.
    log_.clear();
}

std::vector<std::string> CalendarFixture::log_lines() const {
    std::lock_guard<std::mutex> lock(log_mutex_);
    return log_;
}

bool CalendarFixture::wait_for_log(const std::string& fragment, std::chrono::milliseconds timeout) {
    return pump_until(
        [&] {
            // Locked inside the check and not around pump_until: events handled while pumping may
            // log, and the sink takes this same mutex.
            std::lock_guard<std::mutex> lock(log_mutex_);
            for (const auto& line : log_) {
                if (line.find(fragment) != std::string::npos) return true;
            }
            return false;
        },
        timeout);
}

}  // namespace testkit_wx
