#include "fixture.h"

#include <clocale>
#include <cstdint>

#include "log.h"
#include "platform/fs.h"

namespace {

void put_u32(std::string& out, std::uint32_t v, bool big_endian) {
    for (int k = 0; k < 4; ++k) {
        int shift = big_endian ? 24 - 8 * k : 8 * k;
        out.push_back(static_cast<char>((v >> shift) & 0xff));
    }
}

}  // namespace

std::string mo_bytes(const std::vector<std::pair<std::string, std::string>>& entries, const std::string& charset,
                     bool big_endian) {
    std::map<std::string, std::string> all(entries.begin(), entries.end());
    all[""] = "Content-Type: text/plain; charset=" + charset + "\n";
    auto n = static_cast<std::uint32_t>(all.size());
    std::uint32_t originals = 28, translations = originals + 8 * n, text_at = translations + 8 * n;
    std::string head, table_o, table_t, texts;
    for (const auto& [msgid, msgstr] : all) {
        put_u32(table_o, static_cast<std::uint32_t>(msgid.size()), big_endian);
        put_u32(table_o, text_at + static_cast<std::uint32_t>(texts.size()), big_endian);
        texts += msgid + '\0';
    }
    for (const auto& [msgid, msgstr] : all) {
        put_u32(table_t, static_cast<std::uint32_t>(msgstr.size()), big_endian);
        put_u32(table_t, text_at + static_cast<std::uint32_t>(texts.size()), big_endian);
        texts += msgstr + '\0';
    }
    for (std::uint32_t v : {0x950412deu, 0u, n, originals, translations, 0u, text_at}) put_u32(head, v, big_endian);
    return head + table_o + table_t + texts;
}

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
    vlog::set_sink(nullptr);
    config::set_time_locale_runtime(nullptr);
    platform::fs::set_program_dir({});
}

void ConfigTest::install_shipped_catalogue(const std::string& lang) const {
    auto shipped = std::filesystem::path(VK_BUILD_DIR) / "locales" / lang / "LC_MESSAGES" / "messages.mo";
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
