// The calendar run from a program folder, and from a working directory, whose names hold a blank
// and letters of two scripts beyond ASCII, as users' folders do: the speech library is looked for
// (and, with the stand-in, found and trusted) in the working directory, every sound is found in
// the program folder and, on Windows, reaches PlaySound by a name that opens, and the settings
// are written to the program folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <thread>

#include "calendar_process.h"
#include "key_steps.h"
#include "platform/fs.h"
#include "platform/os.h"

namespace {

namespace fs = std::filesystem;
using Speech = CalendarProcess::Speech;

struct FoldersCase {
    const char* name;
    Speech speech;
    bool own_working_dir;  // else the program folder is the working directory
};

class ProgramFolders : public testing::TestWithParam<FoldersCase> {};

bool any_line_with(const std::vector<std::string>& lines, const std::string& part) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

TEST_P(ProgramFolders, SpeechSoundsAndSettingsFindTheirFolders) {
    const auto& c = GetParam();
    CalendarProcess calendar(c.speech);
    testkit::TempDir elsewhere;
    if (c.own_working_dir) {
        calendar.run_in(elsewhere.path() / platform::fs::path_from_utf8("Arbeit \xC3\x98 \xE5\xB7\xA5\xE4\xBD\x9C"));
        fs::create_directories(calendar.working_dir());
    }
    const auto opened = today();
    auto steps = main_window_steps(opened);
    // No year data here: the history command says so with error.wav, then loads the year again.
    steps.push_back({"i", {"Event data for this year is not yet available. Please try again shortly."}});
    auto window = start_and_walk(calendar, opened, steps);
    ASSERT_TRUE(window);
    const std::set<std::string> sounds = {"start.wav", "move.wav", "view.wav", "error.wav"};
    if (c.speech == Speech::stand_in) {
        // Every sound asked for, each by a name the system opens, naming the program folder's file.
        for (int i = 0; i < 500; ++i) {
            std::set<std::string> played;
            for (const auto& call : calendar.play_calls())
                if (!call.name.empty()) played.insert(platform::fs::path_to_utf8(call.file.filename()));
            if (std::includes(played.begin(), played.end(), sounds.begin(), sounds.end())) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    close_by_keys(calendar, *window);
    EXPECT_EQ(calendar.wait_exit(10), 0);

    const auto err = calendar.err_lines();
    const std::string library = platform::fs::path_to_utf8(calendar.working_dir() / "nvdaControllerClient32.dll");
    if (c.speech == Speech::stand_in) {
        EXPECT_TRUE(any_line_with(err, " - INFO - nvda - NVDA Controller DLL loaded successfully.")) << calendar.out();
        EXPECT_EQ(calendar.out().find("Simulated Speak"), std::string::npos) << calendar.out();
    } else {
        EXPECT_TRUE(any_line_with(err, "nvdaControllerClient32.dll not found at " + library + " after download attempt."))
            << testing::PrintToString(err);
    }
    for (const auto& text : calendar.spoken()) EXPECT_EQ(text.rfind("Sound file '", 0), std::string::npos) << text;

    EXPECT_EQ(testkit::read_all(calendar.dir() / "config.ini"), "[Settings]\r\nlanguage = en\r\ncountry = ID\r\n\r\n");
    if (c.own_working_dir) {
        EXPECT_FALSE(fs::exists(calendar.working_dir() / "config.ini"));
    }

    if (c.speech != Speech::stand_in) return;
    std::set<std::string> played;
    for (const auto& call : calendar.play_calls()) {
        if (call.name.empty()) {
            EXPECT_EQ(call.flags, "purge");
            continue;
        }
        SCOPED_TRACE(platform::fs::path_to_utf8(fs::path(call.name)));
        EXPECT_EQ(call.flags, "file|async");
        EXPECT_TRUE(call.opens) << "the multimedia file API cannot open the name PlaySound was given";
        ASSERT_FALSE(call.file.empty()) << "the name names no file";
        EXPECT_TRUE(fs::equivalent(call.file.parent_path(), calendar.dir() / "sounds"));
        played.insert(platform::fs::path_to_utf8(call.file.filename()));
    }
    EXPECT_TRUE(std::includes(played.begin(), played.end(), sounds.begin(), sounds.end()))
        << testing::PrintToString(played);
}

// The stand-in is a Windows library, and PlaySound is Windows' own.
const FoldersCase CASES[] = {
    {"SpeechOffOneFolder", Speech::none, false},
    {"SpeechOffOwnWorkingDirectory", Speech::none, true},
    {"StandInOneFolder", Speech::stand_in, false},
    {"StandInOwnWorkingDirectory", Speech::stand_in, true},
};
INSTANTIATE_TEST_SUITE_P(Folders, ProgramFolders,
                         testing::ValuesIn(CASES, CASES + (platform::os::is_windows ? 4 : 2)),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
