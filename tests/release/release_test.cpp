// The release that carries its speech library, unpacked where its user keeps it and started with
// no server to be reached (no download could bring a library): its Velkaro.exe trusts the library
// beside it by its digest, loads it, and says its welcome through it.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/fs.h"
#include "testkit.h"
#include "vars.h"
#include "win_driver.h"

namespace {

namespace fs = std::filesystem;

// The folder of the archive, as the user unpacked it.
fs::path release_folder() {
    return platform::fs::path_from_utf8(VK_RELEASE_UNPACKED) /
           platform::fs::path_from_utf8(std::string("Velkaro-") + vars::APP_VERSION + "-windows-x64");
}

bool has_line(const fs::path& file, const std::string& wanted) {
    std::istringstream in(testkit::read_all(file));
    for (std::string line; std::getline(in, line);)
        if (line == wanted) return true;
    return false;
}

bool wait_line(const fs::path& file, const std::string& wanted, std::chrono::seconds limit) {
    for (auto end = std::chrono::steady_clock::now() + limit; std::chrono::steady_clock::now() < end;) {
        if (fs::exists(file) && has_line(file, wanted)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

TEST(Release, SpeaksItsWelcomeThroughTheLibraryItCarries) {
    const fs::path folder = release_folder();
    ASSERT_TRUE(fs::exists(folder / "nvdaControllerClient32.dll")) << platform::fs::path_to_utf8(folder);
    testkit::TempDir records;
    // The stand-in appends each text it is given to this file; the calendar hands it on.
    const fs::path spoken = records / "spoken.txt", err = records / "err.txt";
    SetEnvironmentVariableW(L"VELKARO_TEST_SPOKEN_FILE", spoken.wstring().c_str());
    // Started in its own folder, as the user starts it: the calendar looks for the library there.
    win_driver::Process calendar(folder / "Velkaro.exe", {}, folder, records / "out.txt", err);
    SetEnvironmentVariableW(L"VELKARO_TEST_SPOKEN_FILE", nullptr);

    auto window = win_driver::wait_window(calendar.pid(), std::string("^Velkaro - v") + vars::APP_VERSION + "$", 30);
    ASSERT_TRUE(window) << "no main window";
    EXPECT_TRUE(wait_line(spoken, "Welcome to Velkaro. The currently selected country is Indonesia. ",
                          testkit::WAIT_LIMIT))
        << "spoken:\n" << testkit::read_all(spoken) << "log:\n" << testkit::read_all(err);
    const std::string logged = testkit::read_all(err);
    EXPECT_NE(logged.find(" - INFO - nvda - NVDA Controller DLL loaded successfully."), std::string::npos) << logged;

    ASSERT_TRUE(win_driver::type(*window, "q"));
    auto confirm = win_driver::wait_window(calendar.pid(), "^Confirm Exit$", 10);
    ASSERT_TRUE(confirm) << "no exit confirmation";
    ASSERT_TRUE(win_driver::type(*confirm, "Return"));
    EXPECT_EQ(calendar.wait(10000), 0u);
}

}  // namespace
