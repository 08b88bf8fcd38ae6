#pragma once
// A fresh program folder per test, the log captured, and the C runtime's time locale reset.
#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "config.h"
#include "catalogue_file.h"
#include "platform/fs.h"
#include "testkit.h"

using testkit::mo_bytes;

class ConfigTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::filesystem::path config_file() const { return dir / "config.ini"; }
    std::filesystem::path catalogue_file(const std::string& lang) const {
        return dir / "locales" / platform::fs::path_from_utf8(lang) / "LC_MESSAGES" / "messages.mo";
    }
    void write_config(const std::string& bytes) const { testkit::write_all(config_file(), bytes); }
    std::string config_text() const { return testkit::read_all(config_file()); }
    // The catalogue the build compiled for the calendar.
    void install_shipped_catalogue(const std::string& lang) const;
    void install_catalogue(const std::string& lang, const std::string& bytes) const {
        testkit::write_all(catalogue_file(lang), bytes);
    }

    // Lines logged since the start of the test, without their time stamps.
    std::vector<std::string> lines() const;
    bool logged(const std::string& level, const std::string& text) const;
    void clear_log();

    testkit::TempDir dir;

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

inline std::string settings_text(const std::string& language, const std::string& country) {
    return "[Settings]\r\nlanguage = " + language + "\r\ncountry = " + country + "\r\n\r\n";
}
