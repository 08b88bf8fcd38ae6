// The settings file "config.ini": read once at start-up, rewritten whole at each change.
#include <map>
#include <optional>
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

// The start of the line that says why the settings of `file` are not used.
std::string unread_line(const std::filesystem::path& file, const std::string& problem) {
    return "Could not read the settings from " + platform::fs::path_to_utf8(file) + " (" + vlog::outside(problem) +
           "). Using the defaults";
}

// The file's settings section, or why there is none to be had.
std::optional<std::map<std::string, std::string>> read_settings(const std::filesystem::path& file,
                                                                std::string& problem) {
    auto bytes = platform::fs::read_file(file, static_cast<std::size_t>(-1), &problem);
    if (!bytes) return std::nullopt;
    // An empty file (a write cut short by an older version) holds nothing to keep; the log names
    // it all the same, as it names every other file whose settings are not used.
    if (bytes->empty()) {
        vlog::get("config").warning(unread_line(file, "it is empty") + "; they are written to the file.");
        return std::map<std::string, std::string>{};
    }
    auto sections = ini::parse(*bytes, &problem);
    if (!sections) return std::nullopt;
    auto settings = sections->find(SECTION);
    if (settings == sections->end()) {
        problem = std::string("it has no [") + SECTION + "] section";
        return std::nullopt;
    }
    return settings->second;
}

// The user's file is theirs: one that cannot be read (Notepad's doing, a stray byte, a hand edit)
// is neither taken in part nor replaced by the defaults behind their back.
void keep_unread_file(const std::filesystem::path& file, const std::string& problem) {
    state::set_file_kept(true);
    vlog::get("config").warning(unread_line(file, problem) + "; the file is left as it is until a setting is changed.");
}

}  // namespace

std::filesystem::path CONFIG_FILE() { return std::filesystem::absolute(platform::fs::program_dir() / "config.ini"); }

void load_config() {
    auto file = CONFIG_FILE();
    state::set_file_kept(false);
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::symlink_status(file, ec))) {
        save_config();
        return;
    }
    std::string problem;
    auto settings = read_settings(file, problem);
    if (!settings) {
        keep_unread_file(file, problem);
        return;
    }
    if (auto it = settings->find("language"); it != settings->end()) state::set_language_code(it->second);
    if (auto it = settings->find("country"); it != settings->end()) state::set_country_code(it->second);
}

void save_config() {
    if (state::file_kept()) return;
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
