// The application object's main loop: a failure that escapes an event handler is logged and the
// loop goes on, so the calendar stays open for the next key.
#include <gtest/gtest.h>

#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/timer.h>

#include "Velkaro.h"
#include "log.h"

namespace {

TEST(CalendarAppLoop, FailureInAHandlerIsLoggedAndTheLoopGoesOn) {
    std::mutex mutex;
    std::vector<std::string> lines;
    vlog::set_sink([&](const std::string& line) {
        std::lock_guard<std::mutex> lock(mutex);
        lines.push_back(line.substr(line.find(" - ") + 3));
    });
    static char name[] = "test_startup";
    static char* argv[] = {name, nullptr};
    int argc = 1;
    // The application object alone, without its window: only its loop rule is under test.
    wxApp::SetInstance(new CalendarApp);
    ASSERT_TRUE(wxEntryStart(argc, argv));
    {
        wxGUIEventLoop loop;
        wxTimer failing, later, watchdog;
        failing.Bind(wxEVT_TIMER, [](wxTimerEvent&) { throw std::runtime_error("handler broke"); });
        bool reached = false;
        later.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            reached = true;
            loop.Exit();
        });
        watchdog.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { loop.Exit(); });
        failing.StartOnce(10);
        later.StartOnce(300);
        watchdog.StartOnce(5000);
        try {
            loop.Run();
        } catch (const std::exception& e) {
            ADD_FAILURE() << "the failure left the main loop: " << e.what();
        }
        EXPECT_TRUE(reached);
    }
    vlog::set_sink(nullptr);
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_EQ(lines, (std::vector<std::string>{"ERROR - __main__ - Failure in an event handler:\nhandler broke"}));
}

}  // namespace
