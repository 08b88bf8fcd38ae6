/*
 * Runs each case in a temporary directory made the current one, with the speech module reset and a
 * log sink that stores the lines of one logger. The settings are copied when the fixture is
 * constructed and put back in TearDown, after the sink is removed and the old directory restored.
 * Lines may arrive from other threads, so a mutex guards them and readers get a copy. SetUp writes
 * the URL and timeout, so a case sets its own afterwards.
 */
#pragma once
// A working directory of its own for each case, the speech module back at speech off, and the
// "nvda" log lines captured as "LEVEL message".
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "fake_speech.h"
#include "log.h"
#include "nvda.h"
#include "platform/digest.h"
#include "platform/fs.h"
#include "testkit.h"

namespace nvda_test {

namespace fs = std::filesystem;

inline const std::string DLL = "nvdaControllerClient32.dll";
inline const std::string LIB_PATH = "/updator/nvdaControllerClient32.dll";

class NvdaSetup : public testing::Test {
protected:
    void SetUp() override {
        old_cwd_ = fs::current_path();
        fs::current_path(work_.path());
        nvda::reset_for_tests();
        nvda::settings().url = "http://127.0.0.1:9" + LIB_PATH;
        nvda::settings().timeout_seconds = 2;
        vlog::set_sink([this](const std::string& line) {
            // The first three separators split off stamp, level and logger: "t - INFO - nvda - a -
            // b" becomes "INFO a - b", as later ones stay in the message.
            auto a = line.find(" - ");
            auto b = line.find(" - ", a + 3);
            auto c = line.find(" - ", b + 3);
            if (line.substr(b + 3, c - b - 3) != "nvda") return;
            std::lock_guard<std::mutex> lock(mutex_);
            lines_.push_back(line.substr(a + 3, b - a - 3) + " " + line.substr(c + 3));
        });
    }
    void TearDown() override {
        vlog::set_sink(nullptr);
        fs::current_path(old_cwd_);
        nvda::reset_for_tests();
        nvda::settings() = saved_settings_;
    }
    std::vector<std::string> lines() {
        std::lock_guard<std::mutex> lock(mutex_);
        return lines_;
    }
    void clear_lines() {
        std::lock_guard<std::mutex> lock(mutex_);
        lines_.clear();
    }
    // Waits for a line logged from another thread.
    bool wait_for_line(const std::string& line) {
        // 500 tries 10 ms apart, so it gives up after about 5 seconds.
        for (int i = 0; i < 500; ++i) {
            auto all = lines();
            if (std::find(all.begin(), all.end(), line) != all.end()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    fs::path dll() const { return work_ / DLL; }
    std::string recorder_bytes() const { return testkit::read_all(testkit::speech_recorder_library()); }

    testkit::TempDir work_;

private:
    nvda::Settings saved_settings_ = nvda::settings();
    fs::path old_cwd_;
    std::mutex mutex_;
    std::vector<std::string> lines_;
};

inline std::string digest_of(const std::filesystem::path& p) { return *platform::digest::sha256_file_hex(p); }

}  // namespace nvda_test
