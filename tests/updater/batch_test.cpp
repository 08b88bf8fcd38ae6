// Stopping and restarting the calendar, a whole update through the dialog, and the built
// Updater.exe. Whatever here ends processes by name runs only in a process namespace of its own
// (own-pids.sh), where the only processes are this program's.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "UpdateDialog.h"
#include "Updater.h"
#include "kit.h"
#include "main_app.h"
#include "platform/fs.h"
#include "platform/process.h"
#include "program.h"

// Handed to `posix_spawn`, so that started programs inherit this process's environment, including
// the display a window needs.
extern char** environ;
using namespace updater;

namespace {

// Only the presence of the variable counts, not its value.
bool own_pids() { return std::getenv("VK_OWN_PIDS") != nullptr; }

// A copy of sleep under `name`, running for 30 s; its image name is `name`.
pid_t start_stand_in(const std::filesystem::path& folder, const std::string& name) {
    auto exe = folder / platform::fs::path_from_utf8(name);
    std::filesystem::copy_file("/bin/sleep", exe, std::filesystem::copy_options::overwrite_existing);
    std::string path = platform::fs::path_to_utf8(exe);
    char arg[] = "30";
    char* argv[] = {path.data(), arg, nullptr};
    pid_t pid = 0;
    EXPECT_EQ(posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, environ), 0);
    return pid;
}

// True when the child ended by a kill within `limit`; reaps it.
bool ended_by_kill(pid_t pid, std::chrono::milliseconds limit = std::chrono::milliseconds(2000)) {
    auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    for (;;) {
        // `waitpid` returns 0 while the child still runs. A child that ended in another way than
        // by SIGKILL gives false at once. Success reaps the child, so the same id can't be asked
        // about a second time.
        if (waitpid(pid, &status, WNOHANG) == pid) return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        // The deadline is checked after the look at the child, so a limit of 0 still means exactly
        // one look.
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// Blocks until the child is reaped, so no zombie stays behind in later process lists. SIGKILL
// can't be caught or ignored, which keeps the wait short.
void stop(pid_t pid) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

struct RunResult {
    int status;
    std::string output;
};

// Runs a shell command for at most 20 s; its exit status (-1 when it did not exit) and output.
RunResult run_command(const std::string& command) {
    // `timeout` guards the first simple command of the string. The redirection goes last so that
    // error output lands in the result too.
    std::string cmd = "timeout -s KILL 20 " + command + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    char buf[4096];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    int status = pclose(p);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

// `args` reaches the shell unquoted and is split at blanks, so one string can carry several
// arguments.
RunResult run_updater(const std::string& args) { return run_command(VK_BUILD_DIR "/Updater.exe " + args); }

// A macro and not a function, because GTEST_SKIP returns from the function it stands in: inside a
// helper it would leave the helper and the test would go on.
#define REQUIRE_OWN_PIDS() \
    if (!own_pids()) GTEST_SKIP() << "no process namespace of our own: would end others' Velkaro.exe"

}  // namespace

TEST(ProcessList, AscendingIdsWithExecutableNames) {
    REQUIRE_OWN_PIDS();
    testkit::TempDir bin;
    pid_t a = start_stand_in(bin.path(), "Velkaro.exe");
    pid_t b = start_stand_in(bin.path(), "a-rather-long-program-name.exe");
    auto entries = platform::process::list_processes();
    std::map<long, std::string> names;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Strictly ascending, so an id listed twice fails as well.
        if (i > 0) {
            EXPECT_LT(entries[i - 1].pid, entries[i].pid);
        }
        names[entries[i].pid] = entries[i].image_name.value_or("");
    }
    EXPECT_EQ(names[a], "Velkaro.exe");
    EXPECT_EQ(names[b], "a-rather-long-program-name.exe");  // not cut to the kernel's 15 characters
    stop(a);
    stop(b);
}

// The name must match as a whole, ignoring case: "VELKARO.EXE" is ended, while "Velkaro.exe.old"
// and "MyVelkaro.exe", which merely contain the name, live on.
TEST(StopCalendar, EndsEveryCalendarWhateverItsCaseAndNothingElse) {
    REQUIRE_OWN_PIDS();
    kit::Notices notices;
    testkit::TempDir one, two, three, four;
    pid_t first = start_stand_in(one.path(), "Velkaro.exe");
    pid_t second = start_stand_in(two.path(), "VELKARO.EXE");
    pid_t longer = start_stand_in(three.path(), "Velkaro.exe.old");
    pid_t prefixed = start_stand_in(four.path(), "MyVelkaro.exe");
    auto started = std::chrono::steady_clock::now();
    terminate_main_app(notices);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
    EXPECT_TRUE(ended_by_kill(first, std::chrono::milliseconds(0)));  // waited for before returning
    EXPECT_TRUE(ended_by_kill(second, std::chrono::milliseconds(0)));
    // The 50 ms give a wrongly sent signal time to take effect before the process is judged alive.
    EXPECT_FALSE(ended_by_kill(longer, std::chrono::milliseconds(50)));
    EXPECT_FALSE(ended_by_kill(prefixed, std::chrono::milliseconds(50)));
    EXPECT_TRUE(notices.notices.empty());
    stop(longer);
    stop(prefixed);
    terminate_main_app(notices);  // none running: one quiet walk
    EXPECT_TRUE(notices.notices.empty());
}

// The id lies far above the highest one Linux hands out, so it can't belong to a process, and the
// test needs no namespace of its own.
TEST(StopCalendar, WaitingForAGoneProcessIsNoFailure) {
    EXPECT_THROW(platform::process::wait_for_exit(999999999, std::chrono::milliseconds(10)),
                 platform::process::NoSuchProcess);
    EXPECT_THROW(platform::process::terminate(999999999), platform::process::NoSuchProcess);
}

// A user who does not own the calendar's process still finds it by name, and hears that it
// could not be stopped instead of nothing at all.
TEST(StopCalendar, AnotherUsersCalendarIsFoundAndTheRefusalReported) {
    REQUIRE_OWN_PIDS();
    if (geteuid() != 0) GTEST_SKIP() << "acting as another user needs root";
    testkit::TempDir bin;
    pid_t calendar = start_stand_in(bin.path(), "Velkaro.exe");
    kit::Notices notices;  // the child below records its notices in this copy
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // Changing the user can't be undone in this process, so a forked child does it and sends what
    // it saw back through the pipe.
    pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        std::string report;
        // The group goes first: once the user id is no longer root, the process may not change its
        // group. If either call fails, the report stays empty and the comparison below fails.
        if (setresgid(65534, 65534, 65534) == 0 && setresuid(65534, 65534, 65534) == 0) {
            for (const auto& e : platform::process::list_processes())
                if (e.pid == calendar) report += "name " + e.image_name.value_or("?") + "\n";
            terminate_main_app(notices);
            for (const auto& b : notices.notices) report += b.caption + ": " + b.text + "\n";
        }
        ssize_t ignored = write(fds[1], report.data(), report.size());
        (void)ignored;
        // `_exit` ends the child without destructors or exit handlers, so it neither removes the
        // parent's temporary folder nor runs on into the remaining tests.
        _exit(0);
    }
    // The parent must give up its own write end, or `read` would never report the end of the data.
    close(fds[1]);
    std::string report;
    char buf[1024];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) report.append(buf, static_cast<std::size_t>(n));
    close(fds[0]);
    // Comes after the reading, so a child blocked on a full pipe could not hold up both sides.
    waitpid(child, nullptr, 0);
    EXPECT_EQ(report, "name Velkaro.exe\nError: Gagal menghentikan Velkaro.exe: cannot terminate process " +
                          std::to_string(calendar) + ": Operation not permitted\n");
    EXPECT_FALSE(ended_by_kill(calendar, std::chrono::milliseconds(50)));
    stop(calendar);
}

// The inner half of the next test: here the process with id 1 is a calendar that no signal
// from inside its own process namespace can end.
TEST(StopCalendarAsInit, OutlivingTheWaitIsReportedAndTheNextCalendarStillStopped) {
    if (!std::getenv("VK_CALENDAR_IS_INIT")) GTEST_SKIP() << "run by CalendarThatWillNotEndIsReported";
    kit::Notices notices;
    testkit::TempDir bin;
    // Process 1 uses up the whole wait, so it is shortened here. This changes a global setting,
    // which is harmless because the filter in the outer test runs just this one test in the
    // process.
    settings().terminate_wait = std::chrono::milliseconds(300);
    pid_t later = start_stand_in(bin.path(), "Velkaro.exe");
    // Lower ids first: the later calendar is still untouched when the first one's box comes up.
    bool later_alive_at_box = false;
    notices.on_notice = [&](const Notice&) {
        // WNOWAIT leaves the child's state in place, so `ended_by_kill` can still collect it
        // later. `waitid` returns 0 both for an ended child and for none, and `si_pid` tells them
        // apart: 0 means still running.
        siginfo_t info{};
        later_alive_at_box = waitid(P_PID, static_cast<id_t>(later), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
                             info.si_pid == 0;
    };
    terminate_main_app(notices);
    EXPECT_TRUE(later_alive_at_box);
    ASSERT_EQ(notices.notices.size(), 1u);
    EXPECT_EQ(notices.notices[0].text,
              "Velkaro.exe tidak berhenti dalam waktu yang ditentukan. Update mungkin gagal jika file sedang digunakan.");
    EXPECT_EQ(notices.notices[0].caption, "Peringatan");
    EXPECT_EQ(notices.notices[0].event, Event::stop_timed_out);
    EXPECT_EQ(notices.notices[0].severity, Severity::warning);
    EXPECT_TRUE(ended_by_kill(later, std::chrono::milliseconds(0)));
}

TEST(StopCalendar, CalendarThatWillNotEndIsReported) {
    REQUIRE_OWN_PIDS();
    testkit::TempDir bin;
    auto init = bin / "Velkaro.exe";
    std::filesystem::copy_file("/bin/bash", init);
    std::string self = platform::fs::path_to_utf8(std::filesystem::read_symlink("/proc/self/exe"));
    auto r = run_command("env VK_CALENDAR_IS_INIT=1 unshare -pf --mount-proc '" + platform::fs::path_to_utf8(init) +
                         "' -c \"'" + self + "' --gtest_filter='StopCalendarAsInit.*'; exit \\$?\"");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("[  PASSED  ] 1 test."), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("SKIPPED"), std::string::npos) << r.output;
}

// The whole road: check, dialog, stop, download, restart, in the real dialog.
struct WholeUpdate : testing::Test {
    kit::WorkDir dir;
    kit::FakeUpdateFolder server;
    kit::BoxRecorder boxes;
    // Writes its working directory to a file, which proves both that the new version was started
    // and where.
    const std::string new_app = "#!/bin/sh\npwd > started.txt\n";

    void SetUp() override {
        topics::reset();
        set_base_urls(server.base());
        testkit::write_all(dir / "Velkaro.exe", "#!/bin/sh\nexit 0\n");
        std::filesystem::permissions(dir / "Velkaro.exe", std::filesystem::perms(0755));
        server.set_file("Velkaro.exe", new_app);
        server.set_file("data/info.txt", "info");
        server.set_file("changelog.txt", "Versi baru");
    }

    // `ordered_json` keeps the calendar first in the manifest. The digest is a parameter so that a
    // test can announce one that does not fit the served file. changelog.txt is served but not
    // listed.
    void manifest(const std::string& app_digest) {
        nlohmann::ordered_json doc = {{"Velkaro.exe", app_digest}, {"data/info.txt", kit::sha1_hex("info")}};
        server.set_file("manifest.json", doc.dump());
    }
    // Presses the update button once the dialog is up and waits until the batch has ended.
    std::string press_update_and_wait() {
        std::string final_status;
        // The hook does all the work while the dialog exists and then returns a result in place of
        // the modal loop. Captured locals stay valid, because `run_update_check` below returns
        // after the hook has run.
        boxes.on_dialog = [&](wxDialog* d) {
            auto* dialog = dynamic_cast<UpdateDialog*>(d);
            if (!dialog) return wxID_CANCEL;
            dialog->Show();
            kit::pump();
            wxCommandEvent ev(wxEVT_BUTTON, dialog->update_button->GetId());
            ev.SetEventObject(dialog->update_button);
            dialog->update_button->ProcessWindowEvent(ev);
            // The wait ends as soon as the flag is down, so the button's handler must have raised
            // it by now.
            kit::pump_until([&] { return !dialog->is_updating_flag; });
            final_status = dialog->status_text->GetLabel().utf8_string();
            return wxID_CANCEL;
        };
        run_update_check();
        return final_status;
    }
};

TEST_F(WholeUpdate, StopsTheCalendarReplacesTheFilesAndStartsItAgain) {
    REQUIRE_OWN_PIDS();
    testkit::TempDir elsewhere;
    pid_t running = start_stand_in(elsewhere.path(), "Velkaro.exe");
    manifest(kit::sha1_hex(new_app));
    EXPECT_EQ(press_update_and_wait(), "Status: Update is complete! Restarting the application...");
    EXPECT_TRUE(ended_by_kill(running, std::chrono::milliseconds(0)));
    EXPECT_EQ(testkit::read_all(dir / "data/info.txt"), "info");
    EXPECT_EQ(testkit::read_all(dir / "Velkaro.exe"), new_app);
    ASSERT_TRUE(kit::pump_until([&] { return std::filesystem::exists(dir / "started.txt"); }));
    kit::pump_until([&] { return !testkit::read_all(dir / "started.txt").empty(); });
    EXPECT_EQ(testkit::read_all(dir / "started.txt"),
              platform::fs::path_to_utf8(std::filesystem::current_path()) + "\n");
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes[0].text;
}

TEST_F(WholeUpdate, WrongDigestKeepsTheInstalledCalendarAndDoesNotStartIt) {
    REQUIRE_OWN_PIDS();
    // The served file is intact but does not match the announced digest, so the download has to be
    // rejected after it arrives.
    manifest(kit::sha1_hex("something else"));
    EXPECT_EQ(press_update_and_wait(), "Status: Error! Unduhan gagal.");
    EXPECT_EQ(testkit::read_all(dir / "Velkaro.exe"), "#!/bin/sh\nexit 0\n");
    ASSERT_EQ(boxes.captions(), (std::vector<std::string>{"Update Error"}));
    EXPECT_EQ(boxes.boxes[0].text.rfind("Error while Updating:\nError saat mengunduh Velkaro.exe: ", 0), 0u);
    // A start made by mistake would happen in another process, so it gets a moment to leave its
    // mark.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(std::filesystem::exists(dir / "started.txt"));
}

// With no installed calendar, the one that arrives can be started all the same.
TEST_F(WholeUpdate, ACalendarThatArrivesWhereNoneWasIsStarted) {
    REQUIRE_OWN_PIDS();
    std::filesystem::remove(dir / "Velkaro.exe");
    manifest(kit::sha1_hex(new_app));
    EXPECT_EQ(press_update_and_wait(), "Status: Update is complete! Restarting the application...");
    EXPECT_TRUE(kit::pump_until([&] { return !testkit::read_all(dir / "started.txt").empty(); }))
        << "not started; boxes: " << boxes.boxes.size();
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes[0].text;
}

TEST(UpdaterProgram, WithoutArgumentPrintsUsageAndEndsWithZero) {
    auto r = run_updater("");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, std::string("Penggunaan: ") + VK_BUILD_DIR "/Updater.exe <base_url_server>\n");
}

// "null" is valid JSON that names no files, so no dialog comes up that would have to be answered.
// The single hit shows that nothing is fetched after the manifest, and the second argument changes
// nothing.
TEST(UpdaterProgram, NullManifestEndsQuietlyWithZero) {
    kit::WorkDir dir;
    kit::FakeUpdateFolder server;
    server.set_file("manifest.json", "null");
    auto r = run_updater(server.base() + " ignored-second-argument");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(server.paths_hit(), (std::vector<std::string>{"manifest.json"}));
}

// Updater ended mid-download left a temporary beside the file it was fetching: its next run
// removes that from its working directory, and nothing else: not the user's files, whatever
// they are named, nor what lies in a subfolder.
TEST(UpdaterProgram, LeftoverTemporariesOfAnEarlierRunAreRemovedAtTheStart) {
    kit::WorkDir dir;
    kit::FakeUpdateFolder server;
    server.set_file("manifest.json", "null");
    testkit::write_all(dir / ".velkaro-big.bin.00000000075bcd15.part", "cut short");
    testkit::write_all(dir / ".velkaro-Velkaro.exe.0000000000000009.part", "cut short");
    const std::vector<std::string> kept = {".velkaro-x.0000000000000001.part.txt", "big.bin", "big.bin.tmp-123456",
                                           "notes.tmp", "report.odt.tmp-1", "sub/.velkaro-big.bin.0000000000000005.part"};
    for (const auto& name : kept) testkit::write_all(dir / name, "kept");
    auto r = run_updater(server.base());
    EXPECT_EQ(r.status, 0) << r.output;
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir.path()))
        if (e.is_regular_file()) left.push_back(testkit::generic_utf8(e.path().lexically_relative(dir.path())));
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, kept);
}

TEST(UpdaterProgram, WithoutDisplayEndsWithOne) {
    kit::FakeUpdateFolder server;
    // The display variables are removed for this one command, and the test's own environment stays
    // as it is. The empty hit list below shows that the program gives up before it contacts the
    // server.
    std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY timeout -s KILL 20 " VK_BUILD_DIR "/Updater.exe " +
                      server.base() + " >/dev/null 2>&1";
    int status = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_TRUE(server.hits().empty());
}

namespace {

// Returns without waiting, unlike `run_updater`, so that the test can press keys while the program
// is open. The caller has to reap the process.
pid_t spawn_updater(const std::string& base) {
    std::string exe = VK_BUILD_DIR "/Updater.exe";
    std::string arg = base;
    char* argv[] = {exe.data(), arg.data(), nullptr};
    pid_t pid = 0;
    EXPECT_EQ(posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv, environ), 0);
    return pid;
}

// The exit status, or -1 when it did not end in time (then it is ended here).
int exit_status_within(pid_t pid, std::chrono::milliseconds limit) {
    auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (std::chrono::steady_clock::now() < end) {
        // -2 stands for an end by a signal, which keeps a crash apart from a timeout (-1) and from
        // ordinary exit codes.
        if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    stop(pid);
    return -1;
}

// Sends `keys` to the first window titled `title` once it appears (at most 10 s).
bool press_in_window(const std::string& title, const std::string& keys) {
    // `--sync` makes the search wait for the window, and the outer `timeout` bounds that wait. An
    // empty id fails the chain, so the result is false when no window came. The title is put in
    // single quotes and must not contain one.
    std::string cmd = "wid=$(timeout 10 xdotool search --sync --name '" + title +
                      "' | head -1) && [ -n \"$wid\" ] && xdotool windowfocus --sync $wid key --window $wid " + keys;
    return std::system(cmd.c_str()) == 0;
}

}  // namespace

TEST(UpdaterProgram, ManifestFailureBoxAnsweredThenEndsWithZero) {
    kit::WorkDir dir;
    // Relies on nothing listening on that local port, so fetching the manifest fails. The program
    // still ends with 0 once the box is answered.
    pid_t pid = spawn_updater("http://127.0.0.1:9/update");
    EXPECT_TRUE(press_in_window("Network Error", "Return"));
    EXPECT_EQ(exit_status_within(pid, std::chrono::seconds(10)), 0);
}

TEST(UpdaterProgram, UpdateChosenByKeyboardReplacesAndRestartsTheCalendar) {
    REQUIRE_OWN_PIDS();
    kit::WorkDir dir;
    kit::FakeUpdateFolder server;
    const std::string new_app = "#!/bin/sh\npwd > started.txt\n";
    testkit::write_all(dir / "Velkaro.exe", "#!/bin/sh\nexit 0\n");
    std::filesystem::permissions(dir / "Velkaro.exe", std::filesystem::perms(0755));
    server.set_file("Velkaro.exe", new_app);
    server.set_file("manifest.json", nlohmann::json{{"Velkaro.exe", kit::sha1_hex(new_app)}}.dump());
    pid_t pid = spawn_updater(server.base());
    EXPECT_TRUE(press_in_window("Update Available", "alt+u"));
    bool started = kit::pump_until([&] { return !testkit::read_all(dir / "started.txt").empty(); },
                                   std::chrono::seconds(10));
    // The dialog stays open beside the restarted calendar until the user closes it.
    EXPECT_EQ(exit_status_within(pid, std::chrono::milliseconds(0)), -1);
    ASSERT_TRUE(started);
    EXPECT_EQ(testkit::read_all(dir / "Velkaro.exe"), new_app);
    EXPECT_EQ(testkit::read_all(dir / "started.txt"), platform::fs::path_to_utf8(dir.path()) + "\n");
    auto hits = server.paths_hit();
    EXPECT_EQ(hits, (std::vector<std::string>{"manifest.json", "Velkaro.exe", "changelog.txt", "Velkaro.exe"}));
}

namespace {

// True once a window titled `title` of the process `pid` is up (at most 10 s).
bool window_of_up(pid_t pid, const std::string& title) {
    std::string cmd = "timeout 10 xdotool search --sync --all --onlyvisible --pid " + std::to_string(pid) + " --name '" +
                      title + "' >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

// Our temporary files in `dir` now.
std::vector<std::filesystem::path> temporaries(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> found;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().filename().native().rfind(".velkaro-", 0) == 0) found.push_back(e.path());
    return found;
}

}  // namespace

// A second Updater started in the same folder while the first still downloads: its clean-up at
// the start takes what an earlier run left, but neither the file the first is writing, which
// then arrives whole, nor the user's own files.
TEST(UpdaterProgram, TwoSideBySideLeaveEachOthersDownloadsAndTheUsersFiles) {
    REQUIRE_OWN_PIDS();
    kit::WorkDir dir;
    kit::FakeUpdateFolder server;
    const std::string big(300 * 1024, 'b');
    auto hold = std::make_shared<std::atomic<bool>>(true);
    server.set("big.bin", kit::Reply{200, big, false, std::string::npos, {}, hold, 100 * 1024});
    server.set_file("manifest.json", nlohmann::json{{"big.bin", kit::sha1_hex(big)}}.dump());
    const std::vector<std::string> users = {"x.tmp-123", "big.bin.tmp-7", "notes.txt"};
    for (const auto& name : users) testkit::write_all(dir / name, "mine");

    pid_t first = spawn_updater(server.base());
    ASSERT_TRUE(press_in_window("Update Available", "alt+u"));
    // The first is held mid-file, its temporary file written up to the pause.
    ASSERT_TRUE(kit::pump_until(
        [&] {
            auto t = temporaries(dir.path());
            return t.size() == 1 && std::filesystem::file_size(t[0]) == 100 * 1024;
        },
        std::chrono::seconds(10)));
    const auto in_flight = temporaries(dir.path())[0];
    const auto abandoned = dir / ".velkaro-old.bin.00000000000000aa.part";
    testkit::write_all(abandoned, "left by a run that was ended");

    pid_t second = spawn_updater(server.base());
    EXPECT_TRUE(window_of_up(second, "Update Available"));  // its clean-up is behind it
    stop(second);
    EXPECT_FALSE(std::filesystem::exists(abandoned));
    EXPECT_TRUE(std::filesystem::exists(in_flight));

    hold->store(false);
    bool arrived = kit::pump_until([&] { return testkit::read_all(dir / "big.bin") == big; }, std::chrono::seconds(10));
    stop(first);
    EXPECT_TRUE(arrived);
    EXPECT_TRUE(temporaries(dir.path()).empty());
    for (const auto& name : users) EXPECT_EQ(testkit::read_all(dir / name), "mine") << name;
}
