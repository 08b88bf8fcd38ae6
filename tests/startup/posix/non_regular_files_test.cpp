// Something other than a regular file where the calendar expects one of its files: a FIFO would
// wait for a writer forever and a device never ends, so each is met as a file that cannot be read
// and the window opens all the same. FIFOs and device links are the POSIX side's.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>

#include "calendar_process.h"
#include "platform/fs.h"

namespace {

namespace fs = std::filesystem;

const std::string TITLE = "^Velkaro - v1\\.0\\.0-Beta\\.3$";

enum class Kind { Fifo, Folder, EndlessDevice };

void make_special(const fs::path& where, Kind kind) {
    fs::create_directories(where.parent_path());
    fs::remove(where);
    switch (kind) {
        case Kind::Fifo: ASSERT_EQ(::mkfifo(where.c_str(), 0600), 0); break;
        case Kind::Folder: fs::create_directory(where); break;
        case Kind::EndlessDevice: fs::create_symlink("/dev/zero", where); break;
    }
}

struct SpecialFileCase {
    const char* name;
    const char* file;      // relative to the program folder
    Kind kind;
    const char* settings;  // written first when not null
    std::function<std::string(const fs::path& dir)> logged;  // a fragment of the log
};

class SpecialFiles : public ::testing::TestWithParam<SpecialFileCase> {};

TEST_P(SpecialFiles, AreUnreadableAndTheWindowOpens) {
    const auto& c = GetParam();
    CalendarProcess calendar;
    if (c.settings) testkit::write_all(calendar.dir() / "config.ini", c.settings);
    make_special(calendar.dir() / platform::fs::path_from_utf8(c.file), c.kind);
    calendar.start();
    auto window = calendar.wait_window(TITLE, 10);
    EXPECT_TRUE(window) << "no main window";
    calendar.wait_exit(0);
    std::string log;
    for (const auto& line : calendar.err_lines()) log += line + "\n";
    EXPECT_NE(log.find(c.logged(calendar.dir())), std::string::npos) << log;
}

std::string cache_unreadable(const fs::path& dir) {
    return " - ERROR - holidays - Error loading or decrypting cache from " +
           platform::fs::path_to_utf8(dir / "data.dat") + ": cannot read the file. Starting with empty caches.";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SpecialFiles,
    ::testing::Values(
        SpecialFileCase{"SettingsFifo", "config.ini", Kind::Fifo, nullptr,
                        [](const fs::path&) { return " - INFO - __main__ - Starting Orvenda. Language: en,"; }},
        SpecialFileCase{"SettingsFolder", "config.ini", Kind::Folder, nullptr,
                        [](const fs::path&) { return " - INFO - __main__ - Starting Orvenda. Language: en,"; }},
        SpecialFileCase{"CacheFifo", "data.dat", Kind::Fifo, nullptr, cache_unreadable},
        SpecialFileCase{"CacheDevice", "data.dat", Kind::EndlessDevice, nullptr, cache_unreadable},
        SpecialFileCase{"CatalogueFifo", "locales/id/LC_MESSAGES/messages.mo", Kind::Fifo,
                        "[Settings]\nlanguage = id\ncountry = ID\n",
                        [](const fs::path& dir) {
                            return " - WARNING - config - Language file for 'id' in " +
                                   platform::fs::path_to_utf8(dir / "locales") +
                                   " is not usable (cannot be read). Using NullTranslations.";
                        }},
        // Looked for in the working directory, which is the program folder here.
        SpecialFileCase{"SpeechLibraryFifo", "nvdaControllerClient32.dll", Kind::Fifo, nullptr,
                        [](const fs::path&) {
                            return " - ERROR - nvda - Failed to load nvdaControllerClient32.dll: the file cannot be read";
                        }},
        SpecialFileCase{"UpdaterVersionFifo", "updater.version", Kind::Fifo, nullptr,
                        [](const fs::path&) { return " - WARNING - root - Updater check failed: "; }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
