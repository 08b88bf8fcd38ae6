/*
 * Checks listing, ending and waiting for processes against the live system. The fixture starts a
 * copy of the echo program and learns its pid from the record it waits for; the fixture's tests
 * then look up, end or wait for that pid. Pids that belong to no process are tried without the
 * fixture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "echo_kit.h"
#include "platform/fs.h"
#include "platform/process.h"
#include "testkit.h"

namespace {

namespace process = platform::process;
using namespace std::chrono_literals;

// Takes a new listing on each call, so a result from before a terminate says nothing about the
// time after it.
std::optional<process::Entry> entry_of(long pid) {
    for (const auto& e : process::list_processes())
        if (e.pid == pid) return e;
    return std::nullopt;
}

// The calendar as the updater meets it: a program named "Velkaro.exe" that runs on.
struct RunningCalendar : ::testing::Test {
    void SetUp() override {
        program = echo_kit::copy_echo(dir.path(), "Velkaro");
        process::start_detached({platform::fs::path_to_utf8(program), "--stay"});
        auto record = echo_kit::wait_for_record(program);
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with pid
        // still 0.
        ASSERT_TRUE(record) << "the program did not run";
        pid = record->pid;
        stopper = std::make_unique<echo_kit::Stopper>(pid);
    }
    testkit::TempDir dir;
    std::filesystem::path program;
    long pid = 0;
    // Declared after dir and so destroyed before it, while the program's folder still exists.
    std::unique_ptr<echo_kit::Stopper> stopper;
};

TEST(ProcessList, IsInAscendingOrderOfIdAndHoldsThisProgram) {
    auto entries = process::list_processes();
    ASSERT_FALSE(entries.empty());
    EXPECT_TRUE(std::is_sorted(entries.begin(), entries.end(),
                               [](const auto& a, const auto& b) { return a.pid < b.pid; }));
    // The sort check lets equal neighbours pass: 4, 7, 7 is sorted and fails only here.
    EXPECT_EQ(std::adjacent_find(entries.begin(), entries.end(),
                                 [](const auto& a, const auto& b) { return a.pid == b.pid; }),
              entries.end());
    auto named = std::count_if(entries.begin(), entries.end(), [](const auto& e) {
        return e.image_name && e.image_name->rfind("test_platform", 0) == 0;
    });
    EXPECT_GE(named, 1);
}

TEST_F(RunningCalendar, IsListedByItsFileNameThenEndedAndWaitedFor) {
    auto listed = entry_of(pid);
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->image_name, platform::fs::path_to_utf8(program.filename()));
    process::terminate(pid);
    EXPECT_NO_THROW(process::wait_for_exit(pid, 5s));
    // Once ended it is no longer the calendar (at most an entry without a name while it is reaped).
    auto after = entry_of(pid);
    EXPECT_TRUE(!after || after->image_name != listed->image_name);
}

TEST_F(RunningCalendar, AWaitThatRunsOutSaysSo) {
    auto start = std::chrono::steady_clock::now();
    EXPECT_THROW(process::wait_for_exit(pid, 200ms), process::TimeoutExpired);
    // Catches a wait that throws at once; the bound lies 50 ms under the timeout to leave room for
    // timer differences.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 150ms);
    EXPECT_TRUE(entry_of(pid)) << "the wait must not end the process";
}

TEST(ProcessEnd, AProcessThatIsNotThereIsNoSuchProcess) {
    auto entries = process::list_processes();
    // The list ascends, so its last pid is the highest: 9000 there gives 13000. Zero and negative
    // numbers name process groups to a POSIX kill, so they must be refused as pids.
    long absent = entries.back().pid + 4000;
    for (long pid : {absent, 0L, -5L}) {
        EXPECT_THROW(process::terminate(pid), process::NoSuchProcess) << pid;
        EXPECT_THROW(process::wait_for_exit(pid, 100ms), process::NoSuchProcess) << pid;
    }
}

}  // namespace
