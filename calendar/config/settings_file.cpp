// The settings file "config.ini": read once at start-up, rewritten whole at each change.
#include <system_error>

#include "config.h"
#include "config/ini.h"
#include "config/state.h"
#include "log.h"
#include "platform/fs.h"

namespace config {
namespace {

const char* const SECTION = "Settings";

std::string written_form(const std::string& language, const std::string& country) {
    return "[Settings]\r\nlanguage = " + language + "\r\ncountry = " + country + "\r\n\r\n";
}

// A file that cannot be opened reads as empty, which holds no section.
ini::Sections read_sections(const std::filesystem::path& file) {
    auto bytes = platform::fs::read_file(file);
    if (!bytes) return {};
    auto sections = ini::parse(*bytes);
    return sections ? *sections : ini::Sections{};
}

}  // namespace

std::filesystem::path CONFIG_FILE() { return std::filesystem::absolute(platform::fs::program_dir() / "config.ini"); }

void load_config() {
    auto file = CONFIG_FILE();
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::symlink_status(file, ec))) {
        save_config();
        return;
    }
    auto sections = read_sections(file);
    auto settings = sections.find(SECTION);
    if (settings == sections.end()) return;
    if (auto it = settings->second.find("language"); it != settings->second.end()) state::set_language_code(it->second);
    if (auto it = settings->second.find("country"); it != settings->second.end()) state::set_country_code(it->second);
}

void save_config() {
    auto file = CONFIG_FILE();
    try {
        // Through a temporary file renamed over the old one: an interrupted save leaves the old file.
        platform::fs::write_file_atomic(file, written_form(current_language(), current_country_code()));
    } catch (const std::exception& e) {
        vlog::get("config").warning("Could not save the settings to " + platform::fs::path_to_utf8(file) + ".",
                                    e.what());
        throw SaveError(std::string("The settings could not be saved: ") + e.what());
    }
}

}  // namespace config
