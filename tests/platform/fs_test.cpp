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
        std::filesystem::directory_iterator it(dir.path());
        ASSERT_NE(it, std::filesystem::directory_iterator());
        EXPECT_EQ(fs::path_to_utf8(it->path().filename()), name);
        EXPECT_EQ(fs::path_from_utf8(fs::path_to_utf8(file)), file);
        std::filesystem::remove(file);
    }
}

TEST(ReplaceFile, PutsTheNewFileInPlaceUnderEveryName) {
    testkit::TempDir dir;
    for (const char* name : names) {
        auto target = dir.path() / fs::path_from_utf8(name);
        auto source = fs::temp_path_beside(target);
        ASSERT_EQ(source.parent_path(), target.parent_path());
        testkit::write_all(target, "old");
        testkit::write_all(source, "new");
        fs::replace_file(source, target);
        EXPECT_EQ(testkit::read_all(target), "new") << name;
        EXPECT_FALSE(std::filesystem::exists(source)) << name;
    }
}

TEST(ReplaceFile, AMissingSourceLeavesTheTargetAsItWas) {
    testkit::TempDir dir;
    auto target = dir / "config.ini";
    testkit::write_all(target, "kept");
    EXPECT_THROW(fs::replace_file(dir / "absent.tmp", target), std::runtime_error);
    EXPECT_EQ(testkit::read_all(target), "kept");
}

TEST(WriteFileAtomic, WritesInAFolderBeyondAsciiAndLeavesNoTemporaryFile) {
    testkit::TempDir dir;
    auto folder = dir.path() / fs::path_from_utf8("Pengaturan \xC3\xA9 \xE6\x97\xA5");
    std::filesystem::create_directories(folder);
    auto target = folder / fs::path_from_utf8(names[2]);
    std::string bytes("line one\r\nline two\n\0end", 24);
    fs::write_file_atomic(target, bytes);
    fs::write_file_atomic(target, bytes + "!");
    EXPECT_EQ(fs::read_file(target), bytes + "!");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
}

TEST(ReadFile, RefusesAFileLargerThanTheLimitOrMissing) {
    testkit::TempDir dir;
    testkit::write_all(dir / "ten.txt", "0123456789");
    EXPECT_EQ(fs::read_file(dir / "ten.txt", 10), "0123456789");
    EXPECT_EQ(fs::read_file(dir / "ten.txt", 9), std::nullopt);
    EXPECT_EQ(fs::read_file(dir / "absent.txt"), std::nullopt);
}

// The working directory must not matter: the program folder is where the executable lies.
TEST(ProgramDir, IsTheExecutablesFolderWhereverTheProgramRuns) {
    testkit::TempDir dir;
    auto before = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    auto found = fs::program_dir();
    std::filesystem::current_path(before);
    EXPECT_TRUE(found.is_absolute()) << fs::path_to_utf8(found);
    EXPECT_TRUE(std::filesystem::equivalent(found, std::filesystem::path(VK_BUILD_DIR) / "tests"))
        << fs::path_to_utf8(found);
}

TEST(ProgramDir, ASetFolderStandsInUntilItIsCleared) {
    testkit::TempDir dir;
    auto own = fs::program_dir();
    fs::set_program_dir(dir.path());
    EXPECT_EQ(fs::program_dir(), dir.path());
    fs::set_program_dir({});
    EXPECT_EQ(fs::program_dir(), own);
}

}  // namespace
