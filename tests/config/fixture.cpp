/*
 * Gives each configuration test a program folder of its own, the "C" time locale and a log sink
 * that appends to lines_. The sink, lines() and clear_log() lock mutex_ around lines_. logged()
 * goes through the copy from lines() and takes no lock of its own, since a std::mutex must not be
 * locked twice by one thread.
 */
#include "fixture.h"

#include <clocale>

#include "log.h"
#include "platform/fs.h"

void ConfigTest::SetUp() {
    platform::fs::set_program_dir(dir.path());
    config::set_time_locale_runtime(nullptr);
    std::setlocale(LC_TIME, "C");
    vlog::configure();
    vlog::set_sink([this](const std::string& line) {
        std::lock_guard<std::mutex> lock(mutex_);
        lines_.push_back(line);
    });
}

void ConfigTest::TearDown() {
    // The sink captures this, so it goes before the fixture and lines_ are destroyed.
    vlog::set_sink(nullptr);
    config::set_time_locale_runtime(nullptr);
    platform::fs::set_program_dir({});
}

void ConfigTest::install_shipped_catalogue(const std::string& lang) const {
    auto shipped = std::filesystem::path(VK_BUILD_DIR) / "locales" / platform::fs::path_from_utf8(lang) /
                   "LC_MESSAGES" / "messages.mo";
    // A failed assertion leaves only this method; the calling test goes on.
    ASSERT_TRUE(std::filesystem::exists(shipped)) << shipped;
    std::filesystem::create_directories(catalogue_file(lang).parent_path());
    std::filesystem::copy_file(shipped, catalogue_file(lang), std::filesystem::copy_options::overwrite_existing);
}

std::vector<std::string> ConfigTest::lines() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> out;
    // "YYYY-MM-DD HH:MM:SS,mmm - " is 26 characters.
    for (const auto& line : lines_) out.push_back(line.size() > 26 ? line.substr(26) : line);
    return out;
}

bool ConfigTest::logged(const std::string& level, const std::string& text) const {
    // The whole line must match, not a part of it.
    auto want = level + " - config - " + text;
    for (const auto& line : lines()) {
        if (line == want) return true;
    }
    return false;
}

void ConfigTest::clear_log() {
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.clear();
}
