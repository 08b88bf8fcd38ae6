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

// Settings files as users' editors leave them: a start and a quit leave each byte for byte. One
// with Notepad's byte-order mark is read (its Indonesian catalogue is there, so nothing needs
// writing); one that cannot be read is logged with the reason and the defaults are in force.
struct KeptSettingsCase {
    const char* name;
    std::string file;
    std::string welcome;
    const char* reason;  // empty: the file is read
};
class StartupKeepsSettings : public ::testing::TestWithParam<KeptSettingsCase> {};

TEST_P(StartupKeepsSettings, ByteForByte) {
    const auto& c = GetParam();
    CalendarProcess calendar;
    const auto file = calendar.dir() / "config.ini";
    testkit::write_all(file, c.file);
    calendar.start();
    auto window = calendar.wait_window("^" + TITLE + "$", 10);
    ASSERT_TRUE(window) << "no main window";
    close_by_keys(calendar, *window);
    EXPECT_EQ(calendar.wait_exit(10), 0);
    EXPECT_EQ(testkit::read_all(file), c.file);
    EXPECT_TRUE(calendar.wait_spoken({c.welcome}, 0, 0)) << calendar.out();
    std::string log;
    for (const auto& line : calendar.err_lines()) log += line + "\n";
    const std::string unread = " - WARNING - config - Could not read the settings from " +
                               platform::fs::path_to_utf8(file) + " (" + c.reason + ").";
    if (*c.reason)
        EXPECT_NE(log.find(unread), std::string::npos) << log;
    else
        EXPECT_EQ(log.find("Could not read the settings"), std::string::npos) << log;
}

using namespace std::string_literals;
const std::string WELCOME_DEFAULT = "Welcome to Velkaro. The currently selected country is Indonesia. ";

INSTANTIATE_TEST_SUITE_P(
    Cases, StartupKeepsSettings,
    ::testing::Values(
        KeptSettingsCase{"ByteOrderMark", "\xef\xbb\xbf[Settings]\r\nlanguage = id\r\ncountry = JP\r\n\r\n",
                         "Selamat datang di Velkaro. Negara yang dipilih saat ini adalah Jepang. ", ""},
        KeptSettingsCase{"InvalidByte", "[Settings]\r\nlanguage = id\r\ncountry = J\xe9P\r\n", WELCOME_DEFAULT,
                         "it is not valid UTF-8"},
        KeptSettingsCase{"RepeatedKey", "[Settings]\nlanguage = id\ncountry = JP\nCountry = SG\n", WELCOME_DEFAULT,
                         "line 4 repeats the key 'country'"},
        KeptSettingsCase{"NoSettingsSection", "[settings]\nlanguage = id\ncountry = JP\n", WELCOME_DEFAULT,
                         "it has no [Settings] section"},
        KeptSettingsCase{"NulInValue", "[Settings]\nlanguage = id\ncountry = J\0P\n"s, WELCOME_DEFAULT,
                         "it holds a NUL byte"}),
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
// them from its program folder (which is also its working directory here), and nothing else:
// the users' own files stay, whatever they are named.
TEST(Startup, LeftoverTemporaryFilesOfAnEarlierRunAreRemoved) {
    CalendarProcess calendar;
    for (const char* name : {".velkaro-Updater.exe.0123456789abcdef.part",
                             ".velkaro-nvdaControllerClient32.dll.00000000000000ff.part",
                             ".velkaro-data.dat.ffffffffffffffff.part"})
        testkit::write_all(calendar.dir() / platform::fs::path_from_utf8(name), "cut short");
    for (const char* name : {"notes.tmp", "thesis.docx.tmp-20261231", "x.tmp-123",
                             "sub/.velkaro-config.ini.0123456789abcdef.part"})
        testkit::write_all(calendar.dir() / platform::fs::path_from_utf8(name), "kept");
    calendar.start();
    auto window = calendar.wait_window("^" + TITLE + "$", 10);
    ASSERT_TRUE(window) << "no main window";
    close_by_keys(calendar, *window);
    EXPECT_EQ(calendar.wait_exit(10), 0);
    std::vector<std::string> temporary;
    for (const auto& e : std::filesystem::recursive_directory_iterator(calendar.dir())) {
        const std::string name = platform::fs::path_to_utf8(e.path().filename());
        if (name.find(".tmp") != std::string::npos || name.find(".velkaro-") != std::string::npos)
            temporary.push_back(testkit::generic_utf8(std::filesystem::relative(e.path(), calendar.dir())));
    }
    std::sort(temporary.begin(), temporary.end());
    EXPECT_EQ(temporary, (std::vector<std::string>{"notes.tmp", "sub/.velkaro-config.ini.0123456789abcdef.part",
                                                   "thesis.docx.tmp-20261231", "x.tmp-123"}));
}

}  // namespace
