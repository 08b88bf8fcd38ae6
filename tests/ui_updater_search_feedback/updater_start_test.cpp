// Key U: Updater.exe from the program folder started with the update folder as its only argument.
#include <gtest/gtest.h>

#include "build_settings.h"
#include "config.h"
#include "links_fixture.h"
#include "platform/fs.h"
#include "platform/os.h"

namespace {

namespace fs = std::filesystem;
using links_test::recorded_runs;

class UpdaterStart : public testkit_wx::CalendarFixture {
protected:
    testkit::TempDir outside;
    // A program folder whose path has blanks, away from the working directory.
    fs::path folder = outside / "Program Files" / "Velkaro Calendar";
    fs::path updater = folder / "Updater.exe";

    // The new program folder needs its own sounds and locales, since the program folder is
    // switched away from the fixture's `program_dir`. The copies are made before the switch, so
    // the folder is complete by the time a window opens.
    void SetUp() override {
        CalendarFixture::SetUp();
        fs::create_directories(folder);
        testkit::write_sound_files(folder);
        fs::copy(program_dir / "locales", folder / "locales", fs::copy_options::recursive);
        platform::fs::set_program_dir(folder);
    }
    void press_u() { testkit_wx::send_key(*frame, 'U'); }
};

TEST_F(UpdaterStart, PassesTheWholePathAndTheBaseUrlAsOneArgumentEach) {
    links_test::place_recording_program(updater);
    open_frame();
    press_u();
    ASSERT_TRUE(links_test::wait_for_runs(updater, 1));
    const links_test::Run run = recorded_runs(updater).at(0);
    EXPECT_TRUE(fs::equivalent(platform::fs::path_from_utf8(run.argv0), updater)) << run.argv0;
    EXPECT_EQ(run.args, std::vector<std::string>{build_settings::UPDATE_BASE_URL});
    EXPECT_TRUE(fs::equivalent(platform::fs::path_from_utf8(run.cwd), fs::current_path()))
        << run.cwd << ": Updater must work in the calendar's working directory";
    EXPECT_TRUE(testkit_wx::wait_for_text("Running updater..."));
    EXPECT_TRUE(testkit_wx::wait_for_sound("button.wav"));
}

TEST_F(UpdaterStart, EachPressStartsAnotherUpdater) {
    links_test::place_recording_program(updater);
    open_frame();
    press_u();
    press_u();
    EXPECT_TRUE(links_test::wait_for_runs(updater, 2));
}

// `perms` is applied only when `content` is set; for a missing file it has no effect.
struct FailureCase {
    const char* name;
    const char* content;  // of Updater.exe, nullptr: no file
    fs::perms perms;
    const char* spoken;
};

class UpdaterStartFailure : public UpdaterStart, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(UpdaterStartFailure, IsSpokenWithTheErrorSound) {
    const FailureCase& c = GetParam();
    if (c.content) {
        testkit::write_all(updater, c.content);
        fs::permissions(updater, c.perms);
    }
    open_frame();
    press_u();
    EXPECT_TRUE(testkit_wx::wait_for_text(c.spoken));
    EXPECT_TRUE(testkit_wx::wait_for_sound("error.wav"));
    testkit_wx::settle();
    EXPECT_EQ(testkit_wx::count_spoken("Running updater..."), 0);
    EXPECT_EQ(testkit_wx::count_played("button.wav"), 0);
}

const FailureCase FAILURES[] = {
    {"Missing", nullptr, fs::perms::none, "Updater.exe not found..."},
    {"NotAProgram", "\x01\x02 not a program", fs::perms::owner_all, "Error Running Updater..."},
    {"NotExecutable", "#!/bin/sh\nexit 0\n", fs::perms::owner_read | fs::perms::owner_write, "Error Running Updater..."},
};
// Windows has no execute bit: there a file is a program by its content alone.
constexpr std::size_t FAILURE_COUNT = platform::os::is_windows ? 2 : 3;
INSTANTIATE_TEST_SUITE_P(Cases, UpdaterStartFailure, ::testing::ValuesIn(FAILURES, FAILURES + FAILURE_COUNT),
                         [](const auto& info) { return std::string(info.param.name); });

// No Updater.exe is written, so the key takes the "not found" path. The language changes after the
// window is open, which shows that the text is looked up at the time of the key press. The
// language is global and is set back for later tests.
TEST_F(UpdaterStart, SpeaksInTheCurrentLanguage) {
    open_frame();
    config::set_global_language("id");
    press_u();
    EXPECT_TRUE(testkit_wx::wait_for_text("Updater.exe tidak ditemukan..."));
    config::set_global_language("en");
}

}  // namespace
