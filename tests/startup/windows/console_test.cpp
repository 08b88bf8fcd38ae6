// Started from a command prompt, the calendar stays off the prompt's console: a console that
// closes ends every process attached to it, the calendar in the middle of writing its files.
#include <gtest/gtest.h>

#include <algorithm>

#include "calendar_process.h"
#include "win_driver.h"

namespace {

TEST(StartupConsole, StartedFromAPromptTheCalendarIsNotOnItsConsole) {
    win_driver::Console prompt;
    ASSERT_TRUE(prompt.ready()) << "no console of the test's own";
    CalendarProcess folder;  // the program folder; the calendar is started here as a prompt starts it
    auto calendar = win_driver::Process::from_prompt(folder.dir() / "Velkaro.exe", {}, folder.dir());
    auto window = win_driver::wait_window(calendar->pid(), "^" + CALENDAR_TITLE + "$", 20);
    ASSERT_TRUE(window) << "no main window";
    const auto attached = prompt.processes();
    EXPECT_EQ(std::count(attached.begin(), attached.end(), calendar->pid()), 0)
        << "the calendar is one of the console's " << attached.size() << " processes";
    ASSERT_TRUE(win_driver::type(*window, "q"));
    auto confirm = win_driver::wait_window(calendar->pid(), CONFIRM_EXIT_TITLE, 10);
    ASSERT_TRUE(confirm) << "no exit confirmation";
    ASSERT_TRUE(win_driver::type(*confirm, "Return"));
    EXPECT_EQ(calendar->wait(10000), 0u);
}

}  // namespace
