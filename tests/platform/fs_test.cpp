/*
 * Exercises the file layer on real temporary folders: names going to paths and back, replacing a
 * file through a temporary one, reading with a size limit, and finding the program folder.
 * Counting a folder's entries afterwards shows whether a temporary file was left behind.
 */
#include <gtest/gtest.h>

#include "platform/fs.h"
#include "testkit.h"

namespace {

namespace fs = platform::fs;

// Names the system must take as they are: blanks, letters beyond ASCII, another script.
const char* const names[] = {"config.ini", "data with blanks.dat", "Kalender \xC3\xA9\xC3\xBC.dat",
                             "\xE6\x97\xA5\xE5\x8E\x86.ini"};

// A file made under a UTF-8 name is listed back under the same text, whatever the script.
TEST(PathText, NamesMadeFromTextComeBackAsTheSameText) {
    testkit::TempDir dir;
    for (const char* name : names) {
        auto file = dir.path() / fs::path_from_utf8(name);
        testkit::write_all(file, "x");
        // Each round removes its file at the end, so the first entry listed is the one just made.
        std::filesystem::directory_iterator it(dir.path());
        ASSERT_NE(it, std::filesystem::directory_iterator());
        EXPECT_EQ(fs::path_to_utf8(it->path().filename()), name);
        EXPECT_EQ(fs::path_from_utf8(fs::path_to_utf8(file)), file);
        std::filesystem::remove(file);
    }
}

TEST(TempFileCommit, PutsTheNewFileInPlaceUnderEveryName) {
    testkit::TempDir dir;
    for (const char* name : names) {
        auto target = dir.path() / fs::path_from_utf8(name);
        testkit::write_all(target, "old");
        fs::TempFile tmp(target);
        tmp.open();
        // The temporary file must lie beside its target, since a rename cannot replace a file on
        // another file system.
        ASSERT_EQ(tmp.path().parent_path(), target.parent_path());
        tmp.write("new", 3);
        tmp.commit();
        EXPECT_EQ(testkit::read_all(target), "new") << name;
        EXPECT_FALSE(std::filesystem::exists(tmp.path())) << name;
    }
}

// A folder in the target's place cannot be replaced by a file: the folder stays, and so does
// nothing else.
TEST(TempFileCommit, ATargetThatCannotBeReplacedStaysAsItWas) {
    testkit::TempDir dir;
    std::filesystem::create_directory(dir / "config.ini");
    testkit::write_all(dir / "config.ini" / "inside", "kept");
    EXPECT_THROW(fs::write_file_atomic(dir / "config.ini", "new"), std::runtime_error);
    EXPECT_EQ(testkit::read_all(dir / "config.ini" / "inside"), "kept");
    // The single entry is the folder itself: the failed write has cleaned up its temporary file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(WriteFileAtomic, WritesInAFolderBeyondAsciiAndLeavesNoTemporaryFile) {
    testkit::TempDir dir;
    auto folder = dir.path() / fs::path_from_utf8("Pengaturan \xC3\xA9 \xE6\x97\xA5");
    std::filesystem::create_directories(folder);
    auto target = folder / fs::path_from_utf8(names[2]);
    // The length of 24 takes in the zero byte before "end" and the literal's closing one. Treated
    // as a C string the text would stop after 19 bytes, and a text-mode write would alter its line
    // ends.
    std::string bytes("line one\r\nline two\n\0end", 24);
    fs::write_file_atomic(target, bytes);
    // The second write meets an existing target, which must be replaced and not added to.
    fs::write_file_atomic(target, bytes + "!");
    EXPECT_EQ(fs::read_file(target), bytes + "!");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
}

TEST(ReadFile, RefusesAFileLargerThanTheLimitMissingOrNoFileAndSaysWhy) {
    testkit::TempDir dir;
    testkit::write_all(dir / "ten.txt", "0123456789");
    std::filesystem::create_directory(dir / "folder");
    // The limit is inclusive: ten bytes pass under a limit of 10 and are refused under 9.
    EXPECT_EQ(fs::read_file(dir / "ten.txt", 10), "0123456789");
    struct Case {
        std::filesystem::path path;
        std::size_t max_bytes;
        std::string problem;
    };
    // The reasons are compared word for word, so both systems must give the same wording for a
    // missing file.
    const Case cases[] = {{dir / "ten.txt", 9, "it is larger than 9 bytes"},
                          {dir / "absent.txt", 100, "No such file or directory"},
                          {dir / "folder", 100, "it is not a regular file"}};
    for (const auto& c : cases) {
        std::string problem;
        EXPECT_EQ(fs::read_file(c.path, c.max_bytes, &problem), std::nullopt) << c.problem;
        EXPECT_EQ(problem, c.problem);
    }
}

// The working directory must not matter: the program folder is where the executable lies.
TEST(ProgramDir, IsTheExecutablesFolderWhereverTheProgramRuns) {
    testkit::TempDir dir;
    auto before = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    auto found = fs::program_dir();
    // Restored before the checks, so that neither a failure nor the folder's removal leaves later
    // cases in a working directory that is gone.
    std::filesystem::current_path(before);
    EXPECT_TRUE(found.is_absolute()) << fs::path_to_utf8(found);
    // Compares the folders themselves, so a link or another spelling of the path does no harm.
    EXPECT_TRUE(std::filesystem::equivalent(found, std::filesystem::path(VK_BUILD_DIR) / "tests"))
        << fs::path_to_utf8(found);
}

TEST(ProgramDir, ASetFolderStandsInUntilItIsCleared) {
    testkit::TempDir dir;
    auto own = fs::program_dir();
    fs::set_program_dir(dir.path());
    // EXPECT lets the case run on after a failure, so the override is still cleared on the next
    // line and does not reach other cases.
    EXPECT_EQ(fs::program_dir(), dir.path());
    fs::set_program_dir({});
    EXPECT_EQ(fs::program_dir(), own);
}

}  // namespace
