// Updater.exe as its users run it under wine, from its program folder against a fake update
// folder on 127.0.0.1: the dialogs it shows are found in the window list and answered by keys,
// and the calendar it stops and starts again is a stand-in that only waits
// (waiting_calendar.cpp).
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "manifest_path.h"
#include "platform/fs.h"
#include "testkit.h"
#include "updater_kit.h"
#include "win_driver.h"

namespace {

namespace fs = std::filesystem;
using win_driver::Process;

const fs::path BUILD(VK_BUILD_DIR);
const fs::path STAND_IN = BUILD / "tests" / "vk_waiting_calendar.exe";

std::vector<std::string> texts_of(HWND window) {
    std::vector<std::string> texts;
    for (const auto& c : win_driver::controls(window)) texts.push_back(c.text);
    return texts;
}

bool has_text_with(HWND window, const std::string& part) {
    auto texts = texts_of(window);
    return std::any_of(texts.begin(), texts.end(), [&](const std::string& t) { return t.find(part) != std::string::npos; });
}

// A program folder of its own with the fake update folder beside it.
struct UpdaterRun : testing::Test {
    testkit::TempDir dir;
    kit::FakeUpdateFolder server;

    std::unique_ptr<Process> start() {
        fs::copy_file(BUILD / "Updater.exe", dir / "Updater.exe");
        return std::make_unique<Process>(dir / "Updater.exe", std::vector<std::string>{server.base()}, dir.path(),
                                         dir / "out.txt", dir / "err.txt");
    }
    HWND window(const Process& updater, const std::string& title) {
        auto w = win_driver::wait_window(updater.pid(), title, 20);
        return w ? *w : nullptr;
    }
    // The no-update dialog, closed by its button's key; Updater then ends with 0.
    void close_no_update_dialog(Process& updater) {
        HWND dialog = window(updater, "^Updater$");
        ASSERT_TRUE(dialog) << "no dialog; output: " << testkit::read_all(dir / "out.txt");
        EXPECT_TRUE(has_text_with(dialog, "There is no update available. \nYou already uses the latest version."))
            << testing::PrintToString(texts_of(dialog));
        ASSERT_TRUE(win_driver::type(dialog, "alt+c"));
        EXPECT_EQ(updater.wait(10000), 0u);
    }
};

TEST_F(UpdaterRun, UpToDateFilesShowTheNoUpdateDialog) {
    testkit::write_all(dir / "data" / "info.txt", "info");
    server.set_file("manifest.json", nlohmann::json{{"data/info.txt", kit::sha1_hex("info")}}.dump());
    auto updater = start();
    close_no_update_dialog(*updater);
    EXPECT_EQ(server.paths_hit(), (std::vector<std::string>{"manifest.json"}));
}

// A manifest key that would leave the program folder is refused with a box of its own; nothing
// is fetched or written for it, and the rest of the check goes on.
TEST_F(UpdaterRun, UnsafeManifestKeysAreRefusedWithTheirBoxes) {
    const std::string outside_name = "outside-" + platform::fs::path_to_utf8(dir.path().filename());
    const std::vector<std::string> keys = {
        "../" + outside_name,
        platform::fs::path_to_utf8(dir.path().parent_path() / platform::fs::path_from_utf8(outside_name))};
    nlohmann::ordered_json manifest = nlohmann::ordered_json::object();
    for (const auto& k : keys) manifest[k] = "0";
    server.set_file("manifest.json", manifest.dump());
    auto updater = start();
    for (const auto& key : keys) {
        HWND box = window(*updater, "^File update warning$");
        ASSERT_TRUE(box) << "no box for " << key;
        EXPECT_TRUE(has_text_with(box, "Cannot take sizes for '" + key + "': " + updater::UNSAFE_PATH_REASON))
            << testing::PrintToString(texts_of(box));
        ASSERT_TRUE(win_driver::type(box, "Return"));
        // The next box comes up in the window that this one was.
        for (int i = 0; i < 100 && IsWindow(box); ++i) Sleep(20);
    }
    close_no_update_dialog(*updater);
    EXPECT_FALSE(fs::exists(dir.path().parent_path() / platform::fs::path_from_utf8(outside_name)));
    EXPECT_EQ(server.paths_hit(), (std::vector<std::string>{"manifest.json"}));
}

// From a command prompt: without an argument the usage line appears on the prompt's console;
// with one, Updater is not on that console while it works, since a console that closes would
// end it with files half replaced.
TEST_F(UpdaterRun, FromAPromptOnlyTheUsageLineReachesItsConsole) {
    win_driver::Console prompt;
    ASSERT_TRUE(prompt.ready()) << "no console of the test's own";
    const fs::path exe = dir / "Updater.exe";
    fs::copy_file(BUILD / "Updater.exe", exe);
    auto usage = Process::from_prompt(exe, {}, dir.path());
    EXPECT_EQ(usage->wait(20000), 0u);
    const auto lines = prompt.lines();
    const std::string usage_line = "Penggunaan: " + win_driver::utf8(exe.wstring()) + " <base_url_server>";
    EXPECT_NE(std::find(lines.begin(), lines.end(), usage_line), lines.end()) << testing::PrintToString(lines);

    server.set_file("manifest.json", "{}");
    auto updater = Process::from_prompt(exe, {server.base()}, dir.path());
    ASSERT_TRUE(window(*updater, "^Updater$")) << "no dialog";
    const auto attached = prompt.processes();
    EXPECT_EQ(std::count(attached.begin(), attached.end(), updater->pid()), 0)
        << "Updater is one of the console's " << attached.size() << " processes";
    close_no_update_dialog(*updater);
    EXPECT_EQ(prompt.lines(), lines) << "Updater wrote to the console at work";
}

// An update ends every Velkaro.exe in wine's process list: these cases run alone (RUN_SERIAL).
struct UpdaterStopping : UpdaterRun {};

// The whole road: the running calendar is found in the process list and stopped, the new one is
// fetched, checked against its digest and put in place, and started from the program folder.
TEST_F(UpdaterStopping, UpdateStopsTheCalendarReplacesItAndStartsItAgain) {
    testkit::TempDir elsewhere;
    fs::copy_file(STAND_IN, elsewhere / "Velkaro.exe");
    Process running(elsewhere / "Velkaro.exe", {}, elsewhere.path());
    for (int i = 0; i < 250 && testkit::read_all(elsewhere / "started.txt").empty(); ++i) Sleep(20);
    ASSERT_FALSE(testkit::read_all(elsewhere / "started.txt").empty()) << "the stand-in did not start";

    const std::string new_app = testkit::read_all(STAND_IN);
    testkit::write_all(dir / "Velkaro.exe", "the installed calendar");
    server.set_file("Velkaro.exe", new_app);
    server.set_file("changelog.txt", "Versi baru");
    server.set_file("manifest.json", nlohmann::json{{"Velkaro.exe", kit::sha1_hex(new_app)}}.dump());
    auto updater = start();
    HWND dialog = window(*updater, "^Update Available$");
    ASSERT_TRUE(dialog) << "no update dialog; output: " << testkit::read_all(dir / "out.txt");
    ASSERT_TRUE(win_driver::type(dialog, "alt+u"));

    EXPECT_TRUE(running.wait(10000)) << "the running calendar was not stopped";
    for (int i = 0; i < 500 && testkit::read_all(dir / "started.txt").empty(); ++i) Sleep(20);
    const std::string started = testkit::read_all(dir / "started.txt");
    ASSERT_FALSE(started.empty()) << "the calendar was not started again";
    EXPECT_TRUE(fs::equivalent(platform::fs::path_from_utf8(started.substr(0, started.find('\n'))), dir.path()))
        << started;
    EXPECT_EQ(testkit::read_all(dir / "Velkaro.exe"), new_app);
    EXPECT_EQ(server.paths_hit(), (std::vector<std::string>{"manifest.json", "Velkaro.exe", "changelog.txt", "Velkaro.exe"}));
    // The dialog stays open beside the restarted calendar until the user closes it.
    EXPECT_FALSE(updater->wait(0));
    for (DWORD pid : win_driver::processes_named("Velkaro.exe")) {
        if (HANDLE h = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid)) {
            TerminateProcess(h, 0);
            WaitForSingleObject(h, 5000);
            CloseHandle(h);
        }
    }
}

// A file whose digest does not match the manifest is not put in place, and nothing is started.
TEST_F(UpdaterStopping, AWrongDigestKeepsTheInstalledCalendar) {
    testkit::write_all(dir / "Velkaro.exe", "the installed calendar");
    server.set_file("Velkaro.exe", testkit::read_all(STAND_IN));
    server.set_file("manifest.json", nlohmann::json{{"Velkaro.exe", kit::sha1_hex("something else")}}.dump());
    auto updater = start();
    HWND dialog = window(*updater, "^Update Available$");
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(win_driver::type(dialog, "alt+u"));
    HWND box = window(*updater, "^Update Error$");
    ASSERT_TRUE(box) << "no error box";
    EXPECT_TRUE(has_text_with(box, "Error saat mengunduh Velkaro.exe: ")) << testing::PrintToString(texts_of(box));
    ASSERT_TRUE(win_driver::type(box, "Return"));
    EXPECT_EQ(testkit::read_all(dir / "Velkaro.exe"), "the installed calendar");
    Sleep(300);
    EXPECT_FALSE(fs::exists(dir / "started.txt"));
    EXPECT_TRUE(win_driver::processes_named("Velkaro.exe").empty());
}

}  // namespace
