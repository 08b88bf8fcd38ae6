#include "fixture.h"

#include "config.h"
#include "log.h"
#include "nvda.h"
#include "platform/fs.h"

FakeSources::FakeSources() {
    server_.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard<std::mutex> lock(mutex_);
        requests_.push_back(req.target);  // as sent, before any decoding
        auto it = answers_.find(req.target);
        if (it == answers_.end()) {
            res.status = 404;
            res.set_content("<html>Not Found</html>", "text/html");
            return;
        }
        res.status = it->second.first;
        res.set_content(it->second.second, "application/json");
    });
    // Started last, once the handler is registered. As the last member declared, it is also
    // destroyed first, before the maps and the mutex the handler uses.
    running_ = std::make_unique<testkit::ServerThread>(server_);
}

void FakeSources::answer(const std::string& path, const std::string& body, int status) {
    std::lock_guard<std::mutex> lock(mutex_);
    answers_[path] = {status, body};
}

void FakeSources::forget(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    answers_.erase(path);
}

std::vector<std::string> FakeSources::requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

void HolidayTest::SetUp() {
    platform::fs::set_program_dir(dir.path());
    vlog::configure();
    vlog::set_sink([this](const std::string& line) {
        // The stamp takes 10 characters of date, a blank, 12 of time and 3 of separator: 26.
        // Shorter lines are kept whole, as substr throws for a start past the end.
        std::lock_guard<std::mutex> lock(mutex_);
        // Drop the time stamp: "2026-12-21 17:30:01,123 - ".
        lines_.push_back(line.size() > 26 ? line.substr(26) : line);
    });
    nvda::reset_for_tests();
    config::init_config();
    // Must come before the two source switches below, since it overwrites both addresses along
    // with anything an earlier test changed.
    holidays::settings() = holidays::Settings{};  // built-in key, production time-outs and cap
    holidays::settings().request_timeout_seconds = 2;
    public_source_up(true);
    custom_source_up(true);
    holidays::setup();
    clear_log();
}

void HolidayTest::TearDown() {
    // The sink captures this fixture, so it has to go before the fixture does; a later log line
    // would otherwise write into destroyed members.
    vlog::set_sink(nullptr);
    holidays::settings().holiday_api_url = UNREACHABLE;
    holidays::settings().CUSTOM_DATA_URL_TEMPLATE = std::string(UNREACHABLE) + "/languages/data/{current_country_code}.json";
    platform::fs::set_program_dir({});
}

void HolidayTest::public_source_up(bool up) {
    holidays::settings().holiday_api_url = up ? sources.url() : UNREACHABLE;
}

void HolidayTest::custom_source_up(bool up) {
    // The placeholder stays in the text for the code under test to fill in; custom_path gives the
    // finished form, such as "/languages/data/ID.json" for "ID".
    holidays::settings().CUSTOM_DATA_URL_TEMPLATE =
        (up ? sources.url() : std::string(UNREACHABLE)) + "/languages/data/{current_country_code}.json";
}

std::vector<std::string> HolidayTest::lines() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
}

std::vector<std::string> HolidayTest::lines_of(const std::string& logger) const {
    std::vector<std::string> out;
    // The separators on both sides keep "nvda" from matching a logger whose name merely contains
    // it.
    const std::string tag = " - " + logger + " - ";
    for (const auto& line : lines()) {
        if (line.find(tag) != std::string::npos) out.push_back(line);
    }
    return out;
}

std::vector<std::string> HolidayTest::spoken() const {
    const std::string prefix = "WARNING - nvda - NVDA not available. Speak request ignored for: ";
    std::vector<std::string> out;
    for (const auto& line : lines()) {
        if (line.rfind(prefix, 0) == 0) out.push_back(line.substr(prefix.size()));
    }
    return out;
}

void HolidayTest::clear_log() {
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.clear();
}

std::vector<holidays::MergedCacheKey> HolidayTest::merged_keys() const {
    std::lock_guard<std::recursive_mutex> lock(holidays::cache_lock());
    std::vector<holidays::MergedCacheKey> out;
    for (const auto& entry : holidays::merged_holiday_cache()) out.push_back(entry.first);
    return out;
}

std::vector<std::string> HolidayTest::raw_keys() const {
    std::lock_guard<std::recursive_mutex> lock(holidays::cache_lock());
    std::vector<std::string> out;
    for (const auto& entry : holidays::raw_custom_data_cache()) out.push_back(entry.first);
    return out;
}

void HolidayTest::forget_raw(const std::string& lang) {
    std::lock_guard<std::recursive_mutex> lock(holidays::cache_lock());
    holidays::raw_custom_data_cache().erase(lang);
}

void HolidayTest::install_shipped_catalogue(const std::string& lang) const {
    const auto rel =
        std::filesystem::path("locales") / platform::fs::path_from_utf8(lang) / "LC_MESSAGES" / "messages.mo";
    const auto shipped = std::filesystem::path(VK_BUILD_DIR) / rel;
    ASSERT_TRUE(std::filesystem::exists(shipped)) << shipped;
    std::filesystem::create_directories((dir.path() / rel).parent_path());
    std::filesystem::copy_file(shipped, dir.path() / rel, std::filesystem::copy_options::overwrite_existing);
}

// The texts are pasted in unescaped, so a quote or backslash must arrive already escaped for JSON.
std::string holiday(const std::string& date, const std::string& local_name, const std::string& type) {
    return R"({"date": ")" + date + R"(", "localName": ")" + local_name + R"(", "name": "N", "types": [")" + type +
           R"("]})";
}

std::string holidays_answer(const std::vector<std::string>& list) {
    std::string out = "[";
    // A size above 1 means an entry already follows the bracket: two entries give "[a, b]", none
    // gives "[]".
    for (const auto& h : list) out += (out.size() > 1 ? ", " : "") + h;
    return out + "]";
}
