#pragma once
// GUI test support for the calendar window. Link `vk_testkit_wx_main` for a GoogleTest main that
// starts a wxApp on the Xvfb display of vk_test(... GUI ...) and keeps an event loop active.
//
//     class MyTest : public testkit_wx::CalendarFixture {};
//     TEST_F(MyTest, RightSpeaksTheNextDay) {
//         server.set_public_holidays(2025, R"([{"date": "2025-03-06", "localName": "X", "types": ["Public"]}])");
//         CalendarFrame& f = open_frame_at(2025, 3, 5);   // year loaded, recordings cleared
//         testkit_wx::send_key(f, WXK_RIGHT);
//         ASSERT_TRUE(testkit_wx::wait_for_text("Thursday, March 06, 2025"));
//         ASSERT_TRUE(testkit_wx::wait_for_sound("move.wav"));
//     }
//
// Worker results come back through the call-after queue: every wait below pumps events while it
// waits, so they are installed.
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <condition_variable>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "http_server.h"  // httplib, in a form the toolkit headers after it can follow
#include "fake_servers.h"
#include "fake_sound.h"
#include "fake_speech.h"
#include "testkit.h"
#include "ui.h"

class wxDialog;

namespace testkit_wx {

using namespace std::chrono_literals;

// Starts a wx application for tests and benchmarks; false when there is no display.
bool start_wx_app(int& argc, char** argv);
// Runs the GoogleTest cases inside a wx application with an active event loop (the shared main
// calls it) and ends the process with their status.
int run_all_tests(int argc, char** argv);

// Dispatches GUI events, queued calls and idle work (deferred destruction) until nothing has
// happened for `quiet`.
void pump(std::chrono::milliseconds quiet = 30ms);
// Pumps until `done()` holds or `timeout` has passed; answers `done()`.
bool pump_until(const std::function<bool()>& done, std::chrono::milliseconds timeout = 5s);
// Pumps for `span` whatever happens: lets stray speech and sound threads arrive before a check
// that nothing was heard.
void settle(std::chrono::milliseconds span = 150ms);

// What a key sent through the frame did: taken at the char hook, or passed on to the focused
// window's key-down and taken or passed on there.
struct KeyResult {
    bool taken_by_char_hook = false;
    bool delivered_to_key_down = false;
    bool passed_on_by_key_down = false;
};
// Delivers a key as the toolkit does: the frame's char hook first, then, when skipped, a
// key-down to the focused window (the frame's panel when nothing in the frame has the focus);
// then the calls queued so far run, as the main loop runs them before the next event (a
// command that opens a dialog runs from there).
KeyResult send_key(wxFrame& frame, int key_code, int modifiers = wxMOD_NONE);

// Whether a dialog's modal run was ended (by EndModal or its own handlers). Windows calls a
// dialog modal until its loop has returned, so IsModal() holds right after EndModal there; the
// dialog is hidden at once on every system.
bool dialog_ended(const wxDialog& dialog);

// Presses and releases `key_code` on the system's keyboard (the X server's test extension, the
// input queue on Windows) with `window` in front, so the key takes the whole road a user's key
// takes, the character the system makes of it included. Returns at once: pump to see it handled.
void press_on_keyboard(wxTopLevelWindow& window, int key_code);
// Types `keys` (xdotool names, blank-separated: "f f Escape") on the system's keyboard with
// `window` in front, a millisecond apart, as fast hands type them: every key has reached the
// system before the window handles the first. Pump to see them handled.
void type_on_keyboard(wxTopLevelWindow& window, const std::string& keys);

// The texts of the recording speech library and sound player, waited for by content.
bool wait_for_text(const std::string& text, std::chrono::milliseconds timeout = 5s);
bool wait_for_sound(const std::string& name, std::chrono::milliseconds timeout = 5s);
// Position of `text` among the spoken texts, or -1.
int spoken_index(const std::string& text);
int count_spoken(const std::string& text);
int count_played(const std::string& name);
void clear_recordings();

// Fake public-holiday service and maker's server on 127.0.0.1, answering per year and country.
// A held year's requests wait until it is released (or the server is destroyed).
class FakeHolidayServer {
public:
    FakeHolidayServer();
    ~FakeHolidayServer();

    // The JSON answer for /api/v3/PublicHolidays/{year}/{country}; "[]" when unset.
    void set_public_holidays(int year, const std::string& json, const std::string& country = "ID");
    // The custom event document /languages/data/{country}.json; "{}" when unset.
    void set_custom_document(const std::string& json, const std::string& country = "ID");
    // Offline: every request fails with status 503 at once (still counted).
    void set_offline(bool offline);
    // Dripping: the public holidays of that year come one byte at a time, without end, so only
    // the bound on the whole transfer ends the request.
    void set_dripping(int year, bool dripping);
    void hold_year(int year);
    // Holds only the next request for that year; later ones are answered at once.
    void hold_next_request(int year);
    void release_year(int year);
    void release_all();
    // Requests for that year's public holidays so far.
    int requests_for_year(int year) const;
    // The addresses as the holiday module wants them.
    std::string holiday_api_url() const;
    std::string custom_data_url_template() const;

private:
    void serve_public(const httplib::Request& req, httplib::Response& res);
    mutable std::mutex mutex_;
    std::condition_variable released_;
    std::map<std::pair<int, std::string>, std::string> public_;
    std::map<std::string, std::string> custom_;
    std::set<int> held_;
    std::set<int> hold_next_;
    std::set<int> holding_one_;
    std::map<int, int> requests_;
    bool closing_ = false;
    bool offline_ = false;
    std::set<int> dripping_;
    httplib::Server http_;
    std::unique_ptr<testkit::ServerThread> running_;
};

class FakeHolidayServer;
// Makes `dir` the program folder of a calendar: sounds, catalogues, a fresh settings file, the
// recording speech library and sound player, the holiday module pointed at `server` with an
// empty cache.
void prepare_program_folder(const std::filesystem::path& dir, const FakeHolidayServer& server);

// One calendar in a temporary program folder: sounds, catalogues, settings file, the recording
// speech library and sound player, the holiday module pointed at `server` with an empty cache.
// The frame, when opened, is destroyed in TearDown.
class CalendarFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Builds the frame (which starts loading today's year) and waits until it is installed and
    // the first event text written; recordings are cleared afterwards.
    CalendarFrame& open_frame();
    // open_frame, then shows `year`-`month`-`day` with its year loaded and its event text
    // written, silently; recordings are cleared afterwards.
    CalendarFrame& open_frame_at(int year, int month, int day);
    // Shows a date on the open frame as open_frame_at does.
    void show_date(int year, int month, int day);
    // Captures the "ui" log lines.
    std::vector<std::string> log_lines() const;
    bool wait_for_log(const std::string& fragment, std::chrono::milliseconds timeout = 5s);

    testkit::TempDir program_dir;
    FakeHolidayServer server;
    CalendarFrame* frame = nullptr;

private:
    mutable std::mutex log_mutex_;
    std::vector<std::string> log_;
};

}  // namespace testkit_wx
