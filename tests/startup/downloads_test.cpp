// The downloads that start-up makes before its window, over a link that trickles just above a
// file's least rate (1 KiB/s): each is cut at its bound in all, so the window appears at once
// after it; nothing of the download is left, and the next start fetches again. The real bound
// holds here: nothing is shortened.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "calendar_process.h"
#include "fake_servers.h"
#include "platform/fs.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// An Ed25519 public key (the first test key of RFC 8032): with a usable key the calendar goes on
// to fetch Updater.exe; what it fetches is never verified here, as it never arrives whole.
const std::string SOME_PUBLIC_KEY = "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a";

// 1.4 KB a second of a file far larger than that, until the client goes; or, once `refused`,
// a 404 at once.
class TricklingFolder {
public:
    TricklingFolder() {
        server_.Get("/library/nvdaControllerClient32.dll", [this](const httplib::Request&, httplib::Response& res) {
            answer(res);
        });
        server_.Get("/update/Updater.version", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("9.9.9", "text/plain");
        });
        server_.Get("/update/Updater.exe.sig", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(64, 's'), "application/octet-stream");
        });
        server_.Get("/update/Updater.exe", [this](const httplib::Request&, httplib::Response& res) { answer(res); });
        running_ = std::make_unique<testkit::ServerThread>(server_);
    }
    std::string url(const std::string& path) const { return running_->url(path); }
    int files_asked() const { return asked_; }
    void refuse() { refused_ = true; }

private:
    void answer(httplib::Response& res) {
        ++asked_;
        if (refused_) {
            res.status = 404;
            return;
        }
        res.set_content_provider(4u * 1024 * 1024, "application/octet-stream",
                                 [](size_t, size_t, httplib::DataSink& sink) {
                                     std::this_thread::sleep_for(std::chrono::seconds(1));
                                     const std::string piece(1400, 'z');
                                     return sink.write(piece.data(), piece.size());
                                 });
    }

    std::atomic<int> asked_{0};
    std::atomic<bool> refused_{false};
    httplib::Server server_;
    std::unique_ptr<testkit::ServerThread> running_;
};

// The files of the program folder that a download may leave: its temporary file, or the file.
std::vector<std::string> download_leftovers(const fs::path& folder) {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = platform::fs::path_to_utf8(entry.path().filename());
        if (name.rfind(".velkaro-", 0) == 0 || name == "nvdaControllerClient32.dll" || name == "Updater.exe")
            found.push_back(name);
    }
    return found;
}

bool logged(const CalendarProcess& calendar, const std::string& text) {
    for (const auto& line : calendar.err_lines())
        if (line.find(text) != std::string::npos) return true;
    return false;
}

struct Case {
    const char* name;
    bool library;  // the speech library trickles; otherwise Updater.exe does
    const char* failure;  // the log line of the cut download
};

class StartupDownloads : public ::testing::TestWithParam<Case> {};

TEST_P(StartupDownloads, ATricklingFileHoldsTheWindowNoLongerThanItsBound) {
    const Case& c = GetParam();
    TricklingFolder folder;
    CalendarProcess::Servers servers;
    if (c.library) {
        servers.library_url = folder.url("/library/nvdaControllerClient32.dll");
    } else {
        servers.update_base_url = folder.url("/update/");
        servers.maker_public_key = SOME_PUBLIC_KEY;
    }
    CalendarProcess calendar(CalendarProcess::Speech::none, servers);
    const auto started = Clock::now();
    calendar.start();
    auto window = calendar.wait_window("^" + CALENDAR_TITLE + "$", 40);
    const auto waited = Clock::now() - started;
    ASSERT_TRUE(window) << "no window within 40 s";
    RecordProperty("window_after_ms",
                   static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(waited).count()));
    EXPECT_EQ(folder.files_asked(), 1);
    EXPECT_TRUE(logged(calendar, c.failure)) << testing::PrintToString(calendar.err_lines());
    EXPECT_EQ(download_leftovers(calendar.dir()), std::vector<std::string>{});
    close_by_keys(calendar, *window);
    EXPECT_EQ(calendar.wait_exit(10), 0);

    // Nothing was kept of it, so the next start asks for the file again.
    folder.refuse();
    calendar.start();
    window = calendar.wait_window("^" + CALENDAR_TITLE + "$", 20);
    ASSERT_TRUE(window) << "no window at the next start";
    close_by_keys(calendar, *window);
    EXPECT_EQ(calendar.wait_exit(10), 0);
    EXPECT_EQ(folder.files_asked(), 2);
    EXPECT_EQ(download_leftovers(calendar.dir()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartupDownloads,
    ::testing::Values(
        Case{"SpeechLibrary", true, " - ERROR - nvda - Failed to download nvdaControllerClient32.dll: timed out"},
        Case{"Updater", false, " - WARNING - root - Updater check failed: timed out"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
