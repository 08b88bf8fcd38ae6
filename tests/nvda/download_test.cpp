// Fetching the library when it is missing: from a fake download server (over HTTPS where the test
// program has TLS), and the failures that leave speech off without leaving a file behind.
#include "fake_servers.h"
#include "hostile_replies.h"
#include "fixture.h"
#include "platform/fs.h"
#include "request_bounds.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace nvda_test {
namespace {

using testing::ElementsAreArray;
using testing::Matcher;
using testing::StartsWith;

// Cases call serve, then nvda::setup(), and compare the log, since its lines tell which stage
// ended the attempt. A case without a server sets url_ itself, as the expected lines are built
// from it.
class NvdaDownload : public NvdaSetup {
protected:
    // The route is set before the server starts, and the URL comes from the running server, so the
    // settings are filled last.
    void serve(httplib::Server::Handler handler) {
        server_->Get(LIB_PATH, std::move(handler));
        running_ = std::make_unique<testkit::ServerThread>(*server_);
        url_ = running_->url(LIB_PATH);
        nvda::settings().url = url_;
    }
    // The reason needs only to occur somewhere in the third line; the other five must match in
    // full. The lines are built from url_, so call this after serve or after setting it.
    std::vector<Matcher<std::string>> failed_download_lines(const std::string& reason) const {
        return {"WARNING " + DLL + " not found. Attempting to download...",
                "INFO Attempting to download " + DLL + " from " + url_ + "...",
                testing::AllOf(StartsWith("ERROR Failed to download " + DLL + ": "), testing::HasSubstr(reason)),
                "ERROR Please manually download '" + DLL + "' and place it in the application directory.",
                "ERROR Cannot proceed without " + DLL + ".",
                "ERROR " + DLL + " not found at " + platform::fs::path_to_utf8(dll()) + " after download attempt."};
    }
    // Nothing of a failed download may stay in the working directory.
    void expect_folder_empty() const { EXPECT_TRUE(fs::is_empty(work_.path())); }

    // Declared before running_, which refers to it: members are destroyed in reverse order, so the
    // thread object goes before its server.
    testkit::FixtureServer server_;
    std::unique_ptr<testkit::ServerThread> running_;
    std::string url_;
};

TEST_F(NvdaDownload, MissingLibraryIsFetchedIntoTheWorkingDirectoryAndLoaded) {
    // The program folder is elsewhere: the library belongs to the working directory.
    testkit::TempDir program;
    // Two different folders make a mix-up visible: the file must appear in one and the other must
    // stay empty. The setting is global, hence the reset right after setup.
    platform::fs::set_program_dir(program.path());
    std::string bytes = recorder_bytes();
    nvda::add_trusted_digest(platform::digest::sha256_hex(bytes));
    serve([&](const httplib::Request&, httplib::Response& res) {
        res.set_content(bytes, "application/octet-stream");
    });
    nvda::setup();
    platform::fs::set_program_dir({});
    EXPECT_TRUE(nvda::NVDA_LOADED());
    EXPECT_EQ(testkit::read_all(dll()), bytes);
    EXPECT_TRUE(fs::is_empty(program.path()));
    EXPECT_THAT(lines(), ElementsAreArray(std::vector<std::string>{
                             "WARNING " + DLL + " not found. Attempting to download...",
                             "INFO Attempting to download " + DLL + " from " + url_ + "...",
                             "INFO " + DLL + " downloaded successfully to " + platform::fs::path_to_utf8(dll()) + ".",
                             "INFO NVDA Controller DLL loaded successfully."}));
}

TEST_F(NvdaDownload, ErrorStatusLeavesSpeechOffAndNoFile) {
    serve([](const httplib::Request&, httplib::Response& res) {
        res.status = 404;
        res.set_content("no such file", "text/plain");
    });
    nvda::setup();
    EXPECT_FALSE(nvda::NVDA_LOADED());
    EXPECT_THAT(lines(), ElementsAreArray(failed_download_lines("404 Not Found for url: " + url_)));
    expect_folder_empty();
}

TEST_F(NvdaDownload, BodyCutShortLeavesNoFileSoTheNextStartFetchesAgain) {
    std::string bytes = recorder_bytes();
    serve([&](const httplib::Request&, httplib::Response& res) {
        // The full length is announced but half is sent: for 1000 bytes the first call writes 500,
        // and the second, at offset 500, returns false and ends the connection.
        res.set_content_provider(bytes.size(), "application/octet-stream",
                                 [&](size_t offset, size_t, httplib::DataSink& sink) {
                                     if (offset > 0) return false;  // break the connection off
                                     sink.write(bytes.data(), bytes.size() / 2);
                                     return true;
                                 });
    });
    nvda::setup();
    EXPECT_FALSE(nvda::NVDA_LOADED());
    // The reason is the HTTP backend's own wording.
    EXPECT_THAT(lines(), ElementsAreArray(failed_download_lines("")));
    expect_folder_empty();
}

TEST_F(NvdaDownload, UnreachableServerLeavesSpeechOff) {
    // No server is started. The fixture has already put this address in the settings; url_ repeats
    // it for the expected lines.
    url_ = "http://127.0.0.1:9" + LIB_PATH;
    nvda::setup();
    EXPECT_FALSE(nvda::NVDA_LOADED());
    EXPECT_THAT(lines(), ElementsAreArray(failed_download_lines("127.0.0.1")));
    expect_folder_empty();
}

TEST_F(NvdaDownload, ServerThatNeverAnswersEndsWithinTheTimeLimit) {
    nvda::settings().timeout_seconds = 1;
    std::atomic<bool> released{false};
    serve([&](const httplib::Request&, httplib::Response& res) {
        // Holds the answer for up to 500 times 10 ms, 5 seconds, which is longer than the 3 second
        // bound below, so only a client that gives up by its own 1 second limit passes.
        for (int i = 0; i < 500 && !released; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        res.set_content("late", "text/plain");
    });
    auto started = std::chrono::steady_clock::now();
    nvda::setup();
    auto took = std::chrono::steady_clock::now() - started;
    // Lets the handler leave its loop, so the server need not wait out the rest of the 5 seconds
    // when it is stopped.
    released = true;
    EXPECT_LT(took, std::chrono::milliseconds(3000));
    EXPECT_THAT(lines(), ElementsAreArray(failed_download_lines("timed out")));
    EXPECT_FALSE(nvda::NVDA_LOADED());
    expect_folder_empty();
}

// A captive portal's page, or a library this build does not trust, never takes the library's
// name: it is refused and removed, and the next start fetches the library again.
TEST_F(NvdaDownload, UntrustedDownloadIsRemovedAndTheNextStartFetchesAgain) {
    std::string bytes = recorder_bytes();
    std::atomic<bool> trusted_body{false};
    serve([&](const httplib::Request&, httplib::Response& res) {
        res.set_content(trusted_body ? bytes : "<html>Sign in to the network</html>", "text/html");
    });
    nvda::setup();
    EXPECT_FALSE(nvda::NVDA_LOADED());
    auto l = lines();
    // Fatal, because the lines below index up to l[3]. Four lines here, not six: the refusal comes
    // from the load stage, after a completed download.
    ASSERT_EQ(l.size(), 4u);
    EXPECT_EQ(l[1], "INFO Attempting to download " + DLL + " from " + url_ + "...");
    EXPECT_THAT(l[2], StartsWith("ERROR Failed to load " + DLL + ": its SHA-256 digest "));
    EXPECT_THAT(l[2], testing::EndsWith(" is not a trusted one. NVDA support will be disabled."));
    EXPECT_EQ(l[3], "INFO Ensure NVDA is running or the DLL is correct and compatible (32-bit).");
    expect_folder_empty();

    trusted_body = true;
    nvda::add_trusted_digest(platform::digest::sha256_hex(bytes));
    // Stands for a new start of the program. The digest added just before must still count after
    // it, or the load below would be refused.
    nvda::reset_for_tests();
    nvda::setup();
    EXPECT_TRUE(nvda::NVDA_LOADED());
    EXPECT_EQ(testkit::read_all(dll()), bytes);
}

// A server that never ends its answer, or announces one beyond any library, is stopped at the
// bound: start-up goes on at once and nothing is left in the working directory.
TEST_F(NvdaDownload, HostileAnswersAreBounded) {
    struct Case {
        const char* name;
        void (*reply)(httplib::Response&);
        const char* reason;
    };
    // 1048576 is the 1 << 20 set below. 1099511627776 is 2 to the 40th, refused by its announced
    // length; the dripping body is stopped by time, not by size.
    const Case cases[] = {
        {"endless body", [](httplib::Response& r) { testkit::endless_body(r); }, "larger than 1048576 bytes"},
        {"huge Content-Length", [](httplib::Response& r) { testkit::huge_length(r); }, "Content-Length 1099511627776"},
        {"dripping body", [](httplib::Response& r) { testkit::dripping_body(r); }, "timed out"},
    };
    const Case* current = nullptr;
    // Reads current at each request, so one server serves the whole table; the loop sets it before
    // setup.
    serve([&](const httplib::Request&, httplib::Response& res) { current->reply(res); });
    nvda::settings().max_download_bytes = 1 << 20;
    testkit::ShortBounds bounds(platform::http::Kind::file_before_window);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        current = &c;
        // Lines and module state carry over between the cases of one test, so both are reset
        // before each.
        clear_lines();
        nvda::reset_for_tests();
        auto started = std::chrono::steady_clock::now();
        nvda::setup();
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
        EXPECT_FALSE(nvda::NVDA_LOADED());
        EXPECT_THAT(lines(), ElementsAreArray(failed_download_lines(c.reason)));
        expect_folder_empty();
    }
}

}  // namespace
}  // namespace nvda_test
