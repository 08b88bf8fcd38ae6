/*
 * Points the browser opener at a copy of the argument recorder and reads back what the copy
 * received when an address was opened. An opener that cannot be started must raise a process error
 * at the call itself.
 */
#include <gtest/gtest.h>

#include "echo_kit.h"
#include "platform/browser.h"
#include "platform/fs.h"
#include "platform/process.h"
#include "testkit.h"

namespace {

namespace browser = platform::browser;

struct Opener : ::testing::Test {
    // The setting outlives a case, so it is cleared here, before `dir` and the copy inside it go.
    void TearDown() override { browser::set_opener(""); }
    testkit::TempDir dir;
};

// The address reaches the opener as one argument, however it is made.
TEST_F(Opener, GetsTheAddressAsOneArgument) {
    auto opener = echo_kit::copy_echo(dir / "browser folder", "opener");
    browser::set_opener(platform::fs::path_to_utf8(opener));
    // Blank, quotes and ampersand are what a shell or a badly quoted command line would split or
    // swallow.
    const std::string url = "https://www.google.com/search?q=hari \"libur\"&hl=id";
    browser::open_url(url);
    auto record = echo_kit::wait_for_record(opener);
    ASSERT_TRUE(record) << "the opener did not run";
    EXPECT_EQ(record->args, std::vector<std::string>{url});
}

TEST_F(Opener, AnOpenerThatIsNotThereIsAnError) {
    browser::set_opener(platform::fs::path_to_utf8(dir / "absent-opener"));
    EXPECT_THROW(browser::open_url("https://www.google.com/"), platform::process::Error);
    browser::set_opener("velkaro-no-such-opener");
    EXPECT_THROW(browser::open_url("https://www.google.com/"), platform::process::Error);
}

}  // namespace
