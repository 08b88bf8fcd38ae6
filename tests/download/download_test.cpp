// The download primitive against a fake server (HTTPS where the test program has TLS): a file arrives whole and checked, or the
// target stays as it was and nothing is left beside it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "fake_endpoint.h"
#include "hostile_replies.h"
#include "platform/download.h"
#include "platform/fs.h"
#include "platform/os.h"
#include "request_bounds.h"
#include "testkit.h"

namespace {

namespace fs = std::filesystem;
namespace dl = platform::download;
namespace http = platform::http;
using Clock = std::chrono::steady_clock;

// 24676 bytes: three blocks of 8192 and a part block of 100. Each byte is the low eight bits of i
// * 7, so the values run through all 256, NUL included, before they repeat; a body cut at a NUL or
// changed as text would not compare equal.
const std::string BODY = [] {
    std::string b;
    for (int i = 0; i < 3 * 8192 + 100; ++i) b += static_cast<char>(i * 7);
    return b;
}();

// Serves the replies from a local server and gives each test an empty folder with a target path in
// it. Member order matters: target_ is built from dir_, and running_, which refers to server_, is
// declared after it and so destroyed first.
class Download : public testing::Test {
protected:
    void SetUp() override {
        server_->Get("/file", [](const httplib::Request&, httplib::Response& r) {
            r.set_content(BODY, "application/octet-stream");
        });
        server_->Get("/missing", [](const httplib::Request&, httplib::Response& r) {
            r.status = 404;
            r.set_content("not here", "text/plain");
        });
        server_->Get("/endless", [](const httplib::Request&, httplib::Response& r) { testkit::endless_body(r); });
        server_->Get("/huge", [](const httplib::Request&, httplib::Response& r) { testkit::huge_length(r); });
        server_->Get("/drip", [](const httplib::Request&, httplib::Response& r) { testkit::dripping_body(r); });
        // Promises 24676 bytes but writes the first 12338, then returns false when asked for more,
        // which ends the reply early.
        server_->Get("/short", [](const httplib::Request&, httplib::Response& r) {
            r.set_content_provider(BODY.size(), "application/octet-stream",
                                   [](size_t offset, size_t, httplib::DataSink& sink) {
                                       if (offset > 0) return false;
                                       return sink.write(BODY.data(), BODY.size() / 2);
                                   });
        });
        // The handler sends nothing until the gate opens, so the client sees a connection that was
        // accepted but stays silent.
        server_->Get("/silent", [this](const httplib::Request&, httplib::Response& r) {
            gate_.wait();
            r.set_content("late", "text/plain");
        });
        running_ = std::make_unique<testkit::ServerThread>(*server_);
    }
    // Lets a handler still waiting in /silent return before the members, running_ first, are
    // destroyed.
    void TearDown() override { gate_.open(); }

    std::string url(const std::string& path) const { return running_->url(path); }
    // Lists whatever is in the folder, so a leftover temporary file shows up in a comparison.
    // Directory order is unspecified, hence the sort.
    std::vector<std::string> folder() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_.path()))
            names.push_back(platform::fs::path_to_utf8(e.path().filename()));
        std::sort(names.begin(), names.end());
        return names;
    }

    testkit::TempDir dir_;
    fs::path target_ = dir_ / "lib.bin";
    testkit::Gate gate_{std::chrono::seconds(10)};

private:
    testkit::FixtureServer server_;
    std::unique_ptr<testkit::ServerThread> running_;
};

TEST_F(Download, WholeBodyTakesTheTargetsNameAfterTheCheckWithProgressPerPiece) {
    testkit::write_all(target_, "installed");
    std::vector<std::size_t> pieces;
    std::string checked;
    dl::Options o;
    o.timeout_seconds = 5;
    o.max_bytes = BODY.size();  // exactly at the bound is allowed
    o.on_progress = [&](std::size_t n) { pieces.push_back(n); };
    // Runs while the new bytes are still under another name: it must see the complete body there
    // and the old content under the target's name.
    o.check = [&](const fs::path& tmp) {
        // Read as the programs' checks read it: the file is still held for its writer.
        checked = platform::fs::read_file(tmp).value_or("");
        EXPECT_EQ(testkit::read_all(target_), "installed") << "checked before it takes the name";
    };
    auto r = dl::download_file(url("/file"), target_, o);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(checked, BODY);
    EXPECT_EQ(testkit::read_all(target_), BODY);
    EXPECT_EQ(folder(), std::vector<std::string>{"lib.bin"});
    std::size_t sum = 0;
    // Progress is given as the size of each piece, not as a running total, so the pieces must add
    // up to the 24676 bytes of the body.
    for (auto n : pieces) {
        EXPECT_LE(n, dl::PIECE_BYTES);
        sum += n;
    }
    EXPECT_EQ(sum, BODY.size());
}

TEST_F(Download, ReplacementKeepsTheInstalledPermissionsUnlessGivenOthers) {
    if (platform::os::is_windows)
        GTEST_SKIP() << "POSIX file modes: a Windows file has no owner, group or execute bits";
    testkit::write_all(target_, "installed");
    // Owner execute is set because a newly created data file would not normally have it; finding
    // it afterwards shows that the mode was carried over from the old file. The second download
    // then asks for read and write only, and the execute bit must go.
    fs::permissions(target_, fs::perms::owner_read | fs::perms::owner_write | fs::perms::owner_exec);
    dl::download_file(url("/file"), target_, {});
    EXPECT_EQ(fs::status(target_).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::owner_exec);
    dl::Options o;
    o.permissions = fs::perms::owner_read | fs::perms::owner_write;
    dl::download_file(url("/file"), target_, o);
    EXPECT_EQ(fs::status(target_).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

// Every failure leaves the installed file as it was and nothing beside it.
struct FailureCase {
    const char* name;
    const char* path;
    std::function<void(dl::Options&)> arrange;
    std::function<void(const std::exception&)> expect;
    bool short_bounds = false;  // a file's bound on its progress of a second, not the built one
};

class DownloadFailure : public Download, public testing::WithParamInterface<FailureCase> {};

template <class E>
std::function<void(const std::exception&)> is_a(const std::string& text) {
    // The text is captured by value because the returned function outlives the argument. The cast
    // also accepts classes derived from E, and an empty text matches any message.
    return [text](const std::exception& e) {
        EXPECT_NE(dynamic_cast<const E*>(&e), nullptr) << e.what();
        EXPECT_THAT(e.what(), testing::HasSubstr(text));
    };
}

TEST_P(DownloadFailure, LeavesTheTargetAsItWasAndNothingBeside) {
    const auto& c = GetParam();
    testkit::write_all(target_, "installed");
    dl::Options o;
    o.timeout_seconds = 5;
    c.arrange(o);
    // Optional so that only the cases that ask for short bounds get them, and declared outside the
    // try block so that they last through the whole download.
    std::optional<testkit::ShortBounds> bounds;
    if (c.short_bounds) bounds.emplace();
    auto started = Clock::now();
    try {
        dl::download_file(url(c.path), target_, o);
        // Records the failure without throwing, so the checks of time, content and folder below
        // still run.
        ADD_FAILURE() << "no failure";
    } catch (const std::exception& e) {
        c.expect(e);
    }
    // Four seconds is less than the five set above, so a case that ended merely by waiting out
    // that timeout would not pass.
    EXPECT_LT(Clock::now() - started, std::chrono::seconds(4));
    EXPECT_EQ(testkit::read_all(target_), "installed");
    EXPECT_EQ(folder(), std::vector<std::string>{"lib.bin"});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DownloadFailure,
    testing::Values(
        FailureCase{"ErrorStatus", "/missing", [](dl::Options&) {},
                    [](const std::exception& e) {
                        auto* s = dynamic_cast<const http::StatusError*>(&e);
                        // Leaves the lambda when the type is wrong, so the null pointer is not
                        // read below.
                        ASSERT_NE(s, nullptr) << e.what();
                        EXPECT_EQ(s->status, 404);
                        EXPECT_EQ(s->reason, "Not Found");
                    }},
        FailureCase{"EndlessBodyStopsAtTheSizeBound", "/endless", [](dl::Options& o) { o.max_bytes = 1 << 20; },
                    is_a<dl::SizeError>("larger than 1048576 bytes")},
        FailureCase{"HugeContentLengthIsRefusedBeforeTheBody", "/huge",
                    [](dl::Options& o) {
                        // The bound is 1048576 bytes and the announced length 1099511627776. Any
                        // progress call fails the test, which proves that the header alone caused
                        // the refusal.
                        o.max_bytes = 1 << 20;
                        o.on_progress = [](std::size_t) { ADD_FAILURE() << "a body byte was written"; };
                    },
                    is_a<dl::SizeError>("Content-Length 1099511627776")},
        FailureCase{"BodyShorterThanItsContentLength", "/short", [](dl::Options&) {},
                    is_a<http::Error>("")},  // in the HTTP backend's own words
        FailureCase{"CheckRefusesTheFile", "/file",
                    [](dl::Options& o) { o.check = [](const fs::path&) { throw std::domain_error("untrusted"); }; },
                    is_a<std::domain_error>("untrusted")},
        FailureCase{"CancelWhileDataMoves", "/endless",
                    [](dl::Options& o) {
                        // Shared by both callbacks, which outlive this lambda: on_progress adds up
                        // the bytes and cancelled turns true once more than 100000 have come. The
                        // body has no end, so the download can't finish first.
                        auto seen = std::make_shared<std::size_t>(0);
                        o.on_progress = [seen](std::size_t n) { *seen += n; };
                        o.cancelled = [seen] { return *seen > 100000; };
                    },
                    is_a<dl::Cancelled>("cancelled")},
        FailureCase{"CancelWhileTheServerIsSilent", "/silent",
                    [](dl::Options& o) {
                        o.timeout_seconds = 0;
                        // The clock starts here, just before the request. No piece arrives to
                        // prompt a look at cancelled, so it must be asked during the wait itself
                        // for the download to stop soon after 500 ms.
                        auto asked = std::make_shared<Clock::time_point>(Clock::now());
                        o.cancelled = [asked] { return Clock::now() - *asked > std::chrono::milliseconds(500); };
                    },
                    is_a<dl::Cancelled>("cancelled")},
        FailureCase{"DrippingServerMeetsTheProgressBound", "/drip",
                    [](dl::Options& o) {
                        o.timeout_seconds = 1;  // never reached: a byte comes every 100 ms
                    },
                    [](const std::exception& e) {
                        auto* n = dynamic_cast<const http::NetworkError*>(&e);
                        ASSERT_NE(n, nullptr) << e.what();
                        EXPECT_TRUE(n->timed_out()) << e.what();
                        // One byte every 100 ms is about ten in a second, far below 1024, though
                        // the gaps never reach the one-second timeout. Only a bound on the amount
                        // received can end this download.
                        EXPECT_THAT(e.what(), testing::HasSubstr("fewer than 1024 bytes in 1 s"));
                    },
                    true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Download, UnwritableFolderIsAFailureOfItsOwn) {
    // A plain file stands where the target's folder should be, so nothing can be created below it,
    // whatever rights the test runs with.
    testkit::write_all(dir_ / "plain", "x");
    EXPECT_THROW(dl::download_file(url("/file"), dir_ / "plain" / "lib.bin", {}), std::runtime_error);
    EXPECT_EQ(folder(), std::vector<std::string>{"plain"});
}

}  // namespace
