// The calendar started as its users start it: from its program folder, with no network.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

#include "calendar_process.h"
#include "catalogue_file.h"
#include "platform/fs.h"

namespace {

const std::string& TITLE = CALENDAR_TITLE;
const std::regex LOG_LINE(R"(^\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2},\d{3} - (INFO|WARNING|ERROR) - ([^ ]+) - (.*)$)");

// The messages of the start-up module's lines, in order; every line of it must have the format.
std::vector<std::string> main_messages(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const auto& line : lines) {
        if (line.find(" - __main__ - ") == std::string::npos) continue;
        std::smatch m;
        EXPECT_TRUE(std::regex_match(line, m, LOG_LINE)) << line;
        if (m.size() == 4) out.push_back(m[1].str() + " " + m[3].str());
    }
    return out;
}

// Where each logger first speaks in the log, for the order of the set-up steps.
std::size_t first_line_of(const std::vector<std::string>& lines, const std::string& logger) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].find(" - " + logger + " - ") != std::string::npos) return i;
    }
    return lines.size();
}

TEST(Startup, FreshFolderRunsAndClosesCleanly) {
    CalendarProcess calendar;
    calendar.start();
    auto window = calendar.wait_window("^" + TITLE + "$", 10);
    ASSERT_TRUE(window) << "no main window";
    EXPECT_EQ(calendar.window_title(*window), TITLE);
    close_by_keys(calendar, *window);
    EXPECT_EQ(calendar.wait_exit(10), 0);

    EXPECT_EQ(testkit::read_all(calendar.dir() / "config.ini"), "[Settings]\r\nlanguage = en\r\ncountry = ID\r\n\r\n");
    EXPECT_EQ(
        main_messages(calendar.err_lines()),
        (std::vector<std::string>{
            "ERROR NVDA controller DLL could not be loaded. NVDA speech support will be disabled. Check console/logs.",
            "INFO Starting Orvenda. Language: en, Locale Dir: " +
                platform::fs::path_to_utf8(calendar.dir() / "locales"),
            "INFO Application OnInit started.",
            "INFO Application exiting.",
        }));
    // Speech, then settings, then the Updater refresh, all before the start-up module's own lines.
    auto lines = calendar.err_lines();
    EXPECT_LT(first_line_of(lines, "nvda"), first_line_of(lines, "config"));
    EXPECT_LT(first_line_of(lines, "config"), first_line_of(lines, "root"));
    EXPECT_LT(first_line_of(lines, "root"), first_line_of(lines, "__main__"));
    for (const auto& line : lines) EXPECT_EQ(line.find(" - DEBUG - "), std::string::npos) << line;
    EXPECT_TRUE(calendar.wait_spoken({"Welcome to Velkaro. The currently selected country is Indonesia. "}, 0, 0))
        << calendar.out();
}

struct WelcomeCase {
    const char* name;
    std::string settings;
    std::string welcome;
};
class StartupWelcome : public ::testing::TestWithParam<WelcomeCase> {};

TEST_P(StartupWelcome, NamesTheStoredCountry) {
    CalendarProcess calendar;
    testkit::write_all(calendar.dir() / "config.ini", GetParam().settings);
    calendar.start();
    auto window = calendar.wait_window("^" + TITLE + "$", 10);
    ASSERT_TRUE(window) << "no main window";
    close_by_keys(calendar, *window);
    EXPECT_EQ(calendar.wait_exit(10), 0);
    EXPECT_TRUE(calendar.wait_spoken({GetParam().welcome}, 0, 0)) << calendar.out();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartupWelcome,
    ::testing::Values(
        WelcomeCase{"UnsupportedCountry", "[Settings]\nlanguage = en\ncountry = XX\n",
                    "Welcome to Velkaro. The currently selected country is Unknown. "},
        WelcomeCase{"Indonesian", "[Settings]\nlanguage = id\ncountry = JP\n",
                    "Selamat datang di Velkaro. Negara yang dipilih saat ini adalah Jepang. "}),
    [](const auto& info) { return std::string(info.param.name); });

// A catalogue whose welcome sentence cannot be filled in makes the window's start fail after
// the window exists: the failure is logged and shown, nothing is welcomed, and no main loop
// follows the message.
TEST(Startup, FailureWhileTheWindowStartsIsReported) {
    CalendarProcess calendar;
    testkit::write_all(calendar.dir() / "locales" / "id" / "LC_MESSAGES" / "messages.mo",
                       testkit::mo_bytes({{"The currently selected country is {}.", "Negara {negara"}}));
    testkit::write_all(calendar.dir() / "config.ini", "[Settings]\nlanguage = id\ncountry = ID\n");
    calendar.start();
    auto message = calendar.wait_window("Error$", 10);
    ASSERT_TRUE(message) << "no error message";
    calendar.key(*message, "Return");
    auto status = calendar.wait_exit(10);
    ASSERT_TRUE(status) << "did not end";
    EXPECT_NE(*status, 0);
    auto messages = main_messages(calendar.err_lines());
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(), "ERROR Fatal error during application initialization:");
    EXPECT_EQ(calendar.out().find("Selamat datang"), std::string::npos) << calendar.out();
}

}  // namespace

namespace {

// Ending the calendar mid-download or mid-write leaves temporary files; the next start removes
// them from its program folder (which is also its working directory here), and nothing else.
TEST(Startup, LeftoverTemporaryFilesOfAnEarlierRunAreRemoved) {
    CalendarProcess calendar;
    for (const char* name : {"Updater.exe.tmp-123456", "nvdaControllerClient32.dll.tmp-77", "data.dat.tmp-9"})
        testkit::write_all(calendar.dir() / platform::fs::path_from_utf8(name), "cut short");
    for (const char* name : {"notes.tmp", "Updater.exe.tmp-old", "sub/config.ini.tmp-5"})
        testkit::write_all(calendar.dir() / platform::fs::path_from_utf8(name), "kept");
    calendar.start();
    auto window = calendar.wait_window("^" + TITLE + "$", 10);
    ASSERT_TRUE(window) << "no main window";
    close_by_keys(calendar, *window);
    EXPECT_EQ(calendar.wait_exit(10), 0);
    std::vector<std::string> temporary;
    for (const auto& e : std::filesystem::recursive_directory_iterator(calendar.dir()))
        if (platform::fs::path_to_utf8(e.path().filename()).find(".tmp") != std::string::npos)
            temporary.push_back(testkit::generic_utf8(std::filesystem::relative(e.path(), calendar.dir())));
    std::sort(temporary.begin(), temporary.end());
    EXPECT_EQ(temporary, (std::vector<std::string>{"Updater.exe.tmp-old", "notes.tmp", "sub/config.ini.tmp-5"}));
}

}  // namespace
