/*
 * Starts copies of the echo program and compares the arguments they record with those given, then
 * checks that input which cannot be started throws process::Error. The path search is tried with a
 * system program, an unknown name, an empty name and a name with a folder. Files are made in a
 * temporary folder of each test's own.
 */
#include <gtest/gtest.h>

#include "echo_kit.h"
#include "platform/fs.h"
#include "platform/process.h"
#include "testkit.h"

namespace {

namespace process = platform::process;

// Arguments that a command line can mangle: blanks, quotes, backslashes before quotes and at
// the end, an empty one, tabs and line ends, letters beyond ASCII.
const std::vector<std::string> tricky_arguments = {
    "plain",
    "with blanks",
    "",
    "say \"hello\"",
    "\"",
    "ends in a backslash\\",
    "C:\\Program Files\\",
    "back\\\\slashes\\\" and quote",
    "a\\b\\c",
    "tab\there",
    "line\nend",
    "https://velkaro.example.org/velkaro/?a=1&b=\"2\"",
    "Kalender \xC3\xA9 \xE4\xB8\xAD",
};

TEST(StartDetached, EveryArgumentArrivesAsGivenFromAFolderWithBlanks) {
    testkit::TempDir dir;
    // Blanks in both the folder and the file name make the program's own path as hard to pass on
    // as the arguments.
    auto program = echo_kit::copy_echo(dir / "a folder with blanks", "echo with blanks");
    std::vector<std::string> argv{platform::fs::path_to_utf8(program)};
    argv.insert(argv.end(), tricky_arguments.begin(), tricky_arguments.end());
    process::start_detached(argv);
    auto record = echo_kit::wait_for_record(program);
    ASSERT_TRUE(record) << "the program did not run";
    // The record leaves out the program's path, so it is compared with the arguments alone and not
    // with argv.
    EXPECT_EQ(record->args, tricky_arguments);
}

TEST(StartDetached, RefusesWhatCannotBeStarted) {
    testkit::TempDir dir;
    testkit::write_all(dir / "notes.exe", "not a program at all\n");
    // In turn: no program at all, an empty name, a missing file, a text file with a program's
    // ending, and a folder.
    for (const std::vector<std::string>& argv : {std::vector<std::string>{},
                                                 {""},
                                                 {platform::fs::path_to_utf8(dir / "absent.exe")},
                                                 {platform::fs::path_to_utf8(dir / "notes.exe")},
                                                 {platform::fs::path_to_utf8(dir.path())}})
        EXPECT_THROW(process::start_detached(argv), process::Error) << (argv.empty() ? "(empty)" : argv[0]);
}

TEST(StartDetached, RefusesAProgramWithoutExecutePermission) {
    if (!VK_HAS_EXECUTE_BIT) GTEST_SKIP() << "Windows has no execute permission: every program file may start";
    testkit::TempDir dir;
    auto program = echo_kit::copy_echo(dir.path(), "echo");
    // All three bits have to go: on Linux, root may run a file as long as one of them is set.
    std::filesystem::permissions(program, std::filesystem::perms::owner_exec | std::filesystem::perms::group_exec |
                                              std::filesystem::perms::others_exec,
                                 std::filesystem::perm_options::remove);
    EXPECT_THROW(process::start_detached({platform::fs::path_to_utf8(program)}), process::Error);
}

TEST(FindInPath, FindsAProgramOfTheSystemAndNothingElse) {
    std::string found = process::find_in_path(VK_SYSTEM_PROGRAM);
    // Fatal, since an empty result means not found and leaves no path to examine.
    ASSERT_FALSE(found.empty());
    EXPECT_TRUE(std::filesystem::is_regular_file(platform::fs::path_from_utf8(found))) << found;
    EXPECT_EQ(process::find_in_path("velkaro-no-such-program"), "");
    EXPECT_EQ(process::find_in_path(""), "");
    // The last part alone would be found, so this shows that a name with a folder in it is not
    // searched for.
    EXPECT_EQ(process::find_in_path(std::string("sub/") + VK_SYSTEM_PROGRAM), "");
}

}  // namespace
