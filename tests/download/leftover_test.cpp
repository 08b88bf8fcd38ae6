// What an interrupted download or write leaves behind is removed at the next run, and nothing else.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/fs.h"
#include "platform/os.h"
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

TEST(LeftoverTempFiles, OnlyTheTemporaryNamesOfThisFolderGo) {
    testkit::TempDir dir;
    const std::vector<std::string> leftovers = {"Updater.exe.tmp-123456789", "big.bin.tmp-0",
                                                "config.ini.tmp-42", "nvdaControllerClient32.dll.tmp-7"};
    const std::vector<std::string> kept = {"Updater.exe", "notes.tmp", "a.tmp-", ".tmp-12", "a.tmp-12a",
                                           "a.tmp-12.bak", "a.TMP-12", "sub/inner.tmp-5"};
    for (const auto& name : leftovers) testkit::write_all(dir / name, "partial");
    for (const auto& name : kept) testkit::write_all(dir / name, "keep");
    fs::create_directory(dir / "folder.tmp-5");
    // Making a link needs a right that Windows users (and wine) do not have.
    std::error_code no_links;
    fs::create_symlink(dir / "Updater.exe", dir / "link.tmp-3", no_links);
    if (!platform::os::is_windows) {
        ASSERT_FALSE(no_links) << no_links.message();
    }
    // One made by the module itself counts too.
    auto own = platform::fs::temp_path_beside(dir / "data.dat");
    testkit::write_all(own, "partial");

    platform::fs::remove_leftover_temp_files(dir.path());

    std::vector<std::string> expected = kept;
    expected.insert(expected.end(), {"folder.tmp-5", "sub"});
    if (!no_links) expected.push_back("link.tmp-3");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(entries(dir.path()), expected);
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
        EXPECT_EQ(tmp.path().parent_path(), dir.path());
    }
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"t.txt"});
    EXPECT_EQ(testkit::read_all(dir / "t.txt"), "old");
    platform::fs::TempFile tmp(dir / "t.txt");
    tmp.open();
    tmp.write("new", 3);
    tmp.commit();
    EXPECT_EQ(testkit::read_all(dir / "t.txt"), "new");
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"t.txt"});
}

// A program that ends while a worker writes removes what that worker had not finished.
TEST(TempFileWrite, UnfinishedFilesGoWhenTheProgramEnds) {
    testkit::TempDir dir;
    platform::fs::TempFile done(dir / "done.txt");
    done.open();
    done.commit();
    platform::fs::TempFile writing(dir / "big.bin");
    writing.open();
    writing.write("part", 4);
    platform::fs::remove_unfinished_temp_files();
    // The process ends next, which closes the file; Windows removes an open file only then.
    writing.close();
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"done.txt"});
}

}  // namespace
