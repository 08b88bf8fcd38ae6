/*
 * Pins down the two halves of the update decision: reading the local version text, trimmed and
 * decoded, and comparing it with a published one as plain text.
 */
#include <gtest/gtest.h>

#include "filedater.h"
#include "testkit.h"

namespace {

TEST(LocalVersion, IsTheTrimmedFileOrZeroWhenMissing) {
    testkit::TempDir dir;
    EXPECT_EQ(filedater::get_local_updater_version(dir / "updater.version"), "0.0.0");
    // A no-break space and an ideographic space surround the version, so trimming has to know
    // Unicode white space.
    testkit::write_all(dir / "updater.version", "\xC2\xA0 1.2.3\u3000\r\n");
    EXPECT_EQ(filedater::get_local_updater_version(dir / "updater.version"), "1.2.3");
    testkit::write_all(dir / "updater.version", "");
    // An existing empty file gives an empty text; 0.0.0 stands for a missing file only.
    EXPECT_EQ(filedater::get_local_updater_version(dir / "updater.version"), "");
}

TEST(LocalVersion, UnreadableFileIsPassedOn) {
    testkit::TempDir dir;
    testkit::write_all(dir / "bad", "1.0\xff");
    EXPECT_THROW(filedater::get_local_updater_version(dir / "bad"), std::exception);
    // A folder exists but cannot be read, so it must not pass for a missing file.
    std::filesystem::create_directory(dir / "folder");
    EXPECT_THROW(filedater::get_local_updater_version(dir / "folder"), std::exception);
}

TEST(VersionOrder, ComparesCodePointsNotNumbers) {
    struct Case {
        const char* remote;
        const char* local;
        bool newer;
    };
    // "2" beats "10" because '2' is above '1', and "1.0.0" beats its own prefix "1.0".
    const Case cases[] = {
        {"1.0.1", "1.0.0", true},   {"1.0.0", "1.0.0", false}, {"1.10.0", "1.9.0", false},
        {"2", "10", true},          {"1.0.0", "1.0", true},    {"", "0.0.0", false},
        {"1.0.0-Beta", "1.0.0", true},
        // Non-ASCII letters sort after ASCII, and by code point among themselves.
        {"1.\xC3\xA9", "1.z", true}, {"\xE4\xB8\x80", "\xF0\x9F\x98\x80", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(filedater::is_newer_version(c.remote, c.local), c.newer) << c.remote << " vs " << c.local;
}

}  // namespace
