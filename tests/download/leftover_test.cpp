// The temporary files of our writes: a name form of our own, removed at the next run when an
// interrupted run left one, never while some program of ours still writes it, and never a
// user's file.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "platform/fs.h"
#include "platform/os.h"
#include "platform/utf8.h"
#include "testkit.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> entries(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        names.push_back(testkit::generic_utf8(e.path().lexically_relative(dir)));
    std::sort(names.begin(), names.end());
    return names;
}

TEST(TempNames, AreOursAloneBesideTheTargetAndNeverTheSameTwice) {
    testkit::TempDir dir;
    auto a = platform::fs::temp_path_beside(dir / "data.dat");
    auto b = platform::fs::temp_path_beside(dir / "data.dat");
    EXPECT_NE(a, b);
    EXPECT_EQ(a.parent_path(), dir.path());
    const std::string name = platform::fs::path_to_utf8(a.filename());
    EXPECT_EQ(name.rfind(".velkaro-data.dat.", 0), 0u) << name;
    EXPECT_EQ(name.size(), std::string(".velkaro-data.dat.").size() + 16 + std::string(".part").size()) << name;
    // A long name is shortened inside the temporary one, which the system must still take.
    auto long_target = dir / std::string(240, 'n');
    auto long_temp = platform::fs::temp_path_beside(long_target);
    EXPECT_LT(long_temp.filename().native().size(), 100u);
    platform::fs::write_file_atomic(long_target, "x");
    EXPECT_EQ(testkit::read_all(long_target), "x");
    // Shortened at a character's end: a name in another script stays whole text.
    std::string script;
    for (int i = 0; i < 80; ++i) script += "\xE6\x97\xA5";
    auto script_temp = platform::fs::path_to_utf8(platform::fs::temp_path_beside(dir / script).filename());
    EXPECT_EQ(platform::utf8::decode_lossy(script_temp), script_temp);
    EXPECT_EQ(script_temp.rfind(".velkaro-" + script.substr(0, 63) + ".", 0), 0u) << script_temp;
    platform::fs::write_file_atomic(dir / script, "y");
    EXPECT_EQ(testkit::read_all(dir / script), "y");
}

TEST(LeftoverTempFiles, OnlyOurFormGoesAndNoUsersFile) {
    testkit::TempDir dir;
    const std::vector<std::string> leftovers = {".velkaro-big.bin.0123456789abcdef.part",
                                                ".velkaro-config.ini.ffffffffffffffff.part"};
    // The users' own files, the form of earlier versions among them, and near misses of ours.
    const std::vector<std::string> kept = {"x.tmp-123", "thesis.docx.tmp-20261231", "Updater.exe.tmp-123456789",
                                           "notes.tmp", "Updater.exe", ".velkaro-x.part",
                                           ".velkaro-x.0123456789ABCDEF.part", ".velkaro-x.0123456789abcde.part",
                                           "velkaro-x.0123456789abcdef.part", ".velkaro-x.0123456789abcdef.part.bak",
                                           "sub/.velkaro-x.0123456789abcdef.part"};
    for (const auto& name : leftovers) testkit::write_all(dir / name, "partial");
    for (const auto& name : kept) testkit::write_all(dir / name, "keep");
    fs::create_directory(dir / ".velkaro-folder.0123456789abcdef.part");
    // Making a link needs a right that Windows users (and wine) do not have.
    std::error_code no_links;
    fs::create_symlink(dir / "Updater.exe", dir / ".velkaro-link.0123456789abcdef.part", no_links);
    if (!platform::os::is_windows) {
        ASSERT_FALSE(no_links) << no_links.message();
    }
    // One named by the module itself counts too.
    testkit::write_all(platform::fs::temp_path_beside(dir / "data.dat"), "partial");

    platform::fs::remove_leftover_temp_files(dir.path());

    std::vector<std::string> expected = kept;
    expected.insert(expected.end(), {".velkaro-folder.0123456789abcdef.part", "sub"});
    if (!no_links) expected.push_back(".velkaro-link.0123456789abcdef.part");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(entries(dir.path()), expected);
    for (const auto& name : kept) EXPECT_EQ(testkit::read_all(dir / name), "keep") << name;
}

// A file that a program of ours is writing is held: the clean-up of another (here the same
// process, which the hold does not tell apart) leaves it, and the write still lands.
TEST(LeftoverTempFiles, AFileBeingWrittenIsLeftToItsWriter) {
    testkit::TempDir dir;
    testkit::write_all(dir / ".velkaro-old.bin.0000000000000001.part", "abandoned");
    platform::fs::TempFile writing(dir / "big.bin");
    writing.open();
    writing.write("first half ", 11);
    platform::fs::TempFile finished_writing(dir / "small.bin");
    finished_writing.open();
    finished_writing.write("all", 3);
    finished_writing.finish();

    platform::fs::remove_leftover_temp_files(dir.path());

    EXPECT_TRUE(fs::exists(writing.path()));
    EXPECT_TRUE(fs::exists(finished_writing.path()));
    EXPECT_FALSE(fs::exists(dir / ".velkaro-old.bin.0000000000000001.part"));
    writing.write("second half", 11);
    writing.commit();
    finished_writing.commit();
    EXPECT_EQ(testkit::read_all(dir / "big.bin"), "first half second half");
    EXPECT_EQ(testkit::read_all(dir / "small.bin"), "all");
    EXPECT_EQ(entries(dir.path()), (std::vector<std::string>{"big.bin", "small.bin"}));
}

TEST(LeftoverTempFiles, MissingFolderIsNoFailure) {
    testkit::TempDir dir;
    EXPECT_NO_THROW(platform::fs::remove_leftover_temp_files(dir / "gone"));
    EXPECT_NO_THROW(platform::fs::remove_leftover_temp_files(""));
}

TEST(TempFileWrite, UncommittedFileIsRemovedAndTheTargetKept) {
    testkit::TempDir dir;
    testkit::write_all(dir / "t.txt", "old");
    {
        platform::fs::TempFile tmp(dir / "t.txt");
        tmp.open();
        tmp.write("new", 3);
        // The temporary file lies in the target's own folder, so taking the target's name needs no
        // move between file systems.
        EXPECT_EQ(tmp.path().parent_path(), dir.path());
    }
    // No commit was made, so leaving the block has removed the file.
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"t.txt"});
    EXPECT_EQ(testkit::read_all(dir / "t.txt"), "old");
    platform::fs::TempFile tmp(dir / "t.txt");
    tmp.open();
    tmp.write("new", 3);
    tmp.commit();
    EXPECT_EQ(testkit::read_all(dir / "t.txt"), "new");
    // tmp is still alive here, so it was commit, not the destructor, that left no second file.
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"t.txt"});
}

// A program that ends while a worker writes removes what that worker had not finished: the file
// can no longer take its real name, and nothing of it stays.
TEST(TempFileWrite, UnfinishedFilesGoWhenTheProgramEnds) {
    testkit::TempDir dir;
    platform::fs::TempFile done(dir / "done.txt");
    done.open();
    done.commit();
    {
        platform::fs::TempFile writing(dir / "big.bin");
        writing.open();
        writing.write("part", 4);
        platform::fs::remove_unfinished_temp_files();
        EXPECT_THROW(writing.commit(), std::runtime_error);
    }
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"done.txt"});
}

// What the kinds of a new file need, and what an installed copy had (POSIX file modes).
TEST(TempFileWrite, NewFilesGetTheModeOfTheirKindAndReplacedOnesKeepTheirs) {
    if (platform::os::is_windows) GTEST_SKIP() << "POSIX file modes: a Windows file has no execute bits";
    testkit::TempDir dir;
    testkit::write_all(dir / "plain", "x");  // the umask's default for a new file
    const auto plain = fs::status(dir / "plain").permissions();
    // A program may be run by whoever may read it.
    auto runnable = plain;
    for (auto [read, exec] : {std::pair{fs::perms::owner_read, fs::perms::owner_exec},
                              std::pair{fs::perms::group_read, fs::perms::group_exec},
                              std::pair{fs::perms::others_read, fs::perms::others_exec}})
        if ((plain & read) != fs::perms::none) runnable |= exec;
    struct Case {
        const char* name;
        std::string bytes;
        fs::perms expected;
    };
    const Case cases[] = {
        {"program", std::string("\x7f" "ELF\x02\x01", 6), runnable},
        {"start.sh", "#!/bin/sh\nexit 0\n", runnable},
        {"Velkaro.exe", "MZ", runnable},
        {"Updater.EXE", "", runnable},
        {"notes.txt", "#not a script", plain},
        {"data.dat", "{}", plain},
        {"lib.dll", std::string("\x7f" "EL", 3), plain},
    };
    for (const auto& c : cases) {
        platform::fs::write_file_atomic(dir / c.name, c.bytes);
        EXPECT_EQ(fs::status(dir / c.name).permissions(), c.expected) << c.name;
    }
    // A replaced file keeps its mode whatever its content; a chosen mode wins over both.
    fs::permissions(dir / "notes.txt", fs::perms::owner_read | fs::perms::owner_write);
    fs::permissions(dir / "program", fs::perms::owner_all);
    platform::fs::write_file_atomic(dir / "notes.txt", "#!/bin/sh\n");
    platform::fs::write_file_atomic(dir / "program", "text now");
    EXPECT_EQ(fs::status(dir / "notes.txt").permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fs::status(dir / "program").permissions(), fs::perms::owner_all);
    platform::fs::TempFile chosen(dir / "program");
    chosen.set_permissions(fs::perms::owner_read);
    chosen.commit();
    EXPECT_EQ(fs::status(dir / "program").permissions(), fs::perms::owner_read);
}

}  // namespace
