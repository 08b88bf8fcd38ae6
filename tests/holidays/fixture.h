#pragma once
// A fresh program folder with the settings and the cache module set up, speech off (spoken
// texts then reach the log in call order), the log captured, and fake servers for both sources.
#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "fake_servers.h"
#include "holidays.h"
#include "testkit.h"

// Serves canned answers by request target and records every target asked for.
class FakeSources {
public:
    FakeSources();
    // An answer for `path`; paths without one get 404.
    void answer(const std::string& path, const std::string& body, int status = 200);
    void forget(const std::string& path);
    std::vector<std::string> requests() const;
    std::string url() const { return running_->url(); }

private:
    httplib::Server server_;
    mutable std::mutex mutex_;
    std::map<std::string, std::pair<int, std::string>> answers_;
    std::vector<std::string> requests_;
    std::unique_ptr<testkit::ServerThread> running_;
};

// Nothing listens here: every request is refused at once.
inline const char* const UNREACHABLE = "http://127.0.0.1:9";

class HolidayTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Points one source at the fake or at the unreachable address.
    void public_source_up(bool up);
    void custom_source_up(bool up);
    static std::string nager_path(int year, const std::string& country) {
        return "/api/v3/PublicHolidays/" + std::to_string(year) + "/" + country;
    }
    static std::string custom_path(const std::string& country) { return "/languages/data/" + country + ".json"; }

    // Log lines since the start (or the last clear), without time stamps: "LEVEL - name - text".
    std::vector<std::string> lines() const;
    // Texts spoken, in call order (speech is off, so each one is a warning line of "nvda").
    std::vector<std::string> spoken() const;
    std::vector<std::string> lines_of(const std::string& logger) const;
    void clear_log();

    // The caches as they stand.
    std::vector<holidays::MergedCacheKey> merged_keys() const;
    std::vector<std::string> raw_keys() const;
    // Re-runs the module set-up, as a restart of the calendar would.
    void restart() { holidays::setup(); }
    // Drops the language's custom document, so a failed fetch has nothing to fall back on.
    static void forget_raw(const std::string& lang);

    std::filesystem::path cache_file() const { return dir / "data.dat"; }
    void install_shipped_catalogue(const std::string& lang) const;

    testkit::TempDir dir;
    FakeSources sources;

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

// Small builders for answers and documents.
std::string holiday(const std::string& date, const std::string& local_name, const std::string& type = "Public");
std::string holidays_answer(const std::vector<std::string>& holidays);
