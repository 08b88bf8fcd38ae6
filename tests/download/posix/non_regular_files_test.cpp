// Names that are no regular file: a FIFO would hold its reader until someone writes to it and a
// device may never end, so neither is read, and each is told apart at once.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <future>
#include <memory>
#include <thread>
#include <tuple>

#include "platform/digest.h"
#include "platform/fs.h"
#include "testkit.h"

namespace {

namespace fs = std::filesystem;

TEST(SpecialFiles, AreNeitherReadNorDigestedAndSaySo) {
    testkit::TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", dir / "endless");
    for (const char* name : {"fifo", "endless"}) {
        // Run on a thread of its own that is left behind, so that a read that waits fails the case
        // rather than holding it.
        auto result = std::make_shared<std::promise<std::tuple<bool, std::string, bool, bool>>>();
        auto outcome = result->get_future();
        std::thread([result, file = dir / name] {
            std::string problem;
            auto bytes = platform::fs::read_file(file, 1u << 20, &problem);
            bool digested = platform::digest::sha256_file_hex(file).has_value();
            bool hashed = true;
            try {
                platform::digest::sha1_file_hex(file);
            } catch (const std::system_error&) {
                hashed = false;
            }
            result->set_value(std::make_tuple(bytes.has_value(), problem, digested, hashed));
        }).detach();
        ASSERT_EQ(outcome.wait_for(std::chrono::seconds(5)), std::future_status::ready) << name << " was waited on";
        EXPECT_EQ(outcome.get(), std::make_tuple(false, std::string("it is not a regular file"), false, false)) << name;
    }
}

}  // namespace
