// Start-up of the settings and the language and country setters.
#include <exception>

#include "config.h"
#include "config/catalogue.h"
#include "config/state.h"
#include "log.h"
#include "platform/fs.h"

namespace config {
namespace {

const vlog::Logger& logger() { return vlog::get("config"); }

const std::function<std::string()>* display_name(const ChoiceTable& table, const std::string& code) {
    for (const auto& [key, name] : table) {
        if (key == code) return &name;
    }
    return nullptr;
}

bool is_supported_language(const std::string& code) { return display_name(SUPPORTED_LANGUAGES(), code) != nullptr; }

std::string locale_dir_text() { return platform::fs::path_to_utf8(LOCALE_DIR()); }

// Opens the language's catalogue and puts it in force. `vanished` is the warning for a file that
// was found but gone when it was opened; a file that is no catalogue has a warning of its own.
void install_catalogue(const std::string& lang, const std::string& vanished, bool report_loaded) {
    auto opened = catalogue::open(LOCALE_DIR(), lang);
    if (opened.outcome == catalogue::Outcome::Vanished) {
        logger().warning(vanished);
    } else if (opened.outcome == catalogue::Outcome::Unreadable) {
        logger().warning("Language file for '" + lang + "' in " + locale_dir_text() + " is not usable (" +
                         vlog::outside(opened.problem) + "). Using NullTranslations.");
    } else if (report_loaded) {
        logger().info("Successfully loaded translation for language '" + lang + "'.");
    }
    state::set_catalogue(opened.catalogue);
}

// The stored language's catalogue at start-up, opened before the language is validated.
void open_initial_catalogue() {
    auto lang = current_language();
    if (!is_supported_language(lang)) {
        state::set_catalogue(catalogue::null_catalogue());
        return;
    }
    install_catalogue(lang, "Initial language file for '" + lang + "' not found in " + locale_dir_text() +
                                ". Using NullTranslations.", false);
}

void load_language_catalogue(const std::string& lang) {
    install_catalogue(lang, "Language file for '" + lang + "' not found in " + locale_dir_text() +
                                ". Falling back to NullTranslations.", true);
}

// A language change: the new catalogue, the time locale, the save and the country name. The name
// is refreshed even when the save fails, so the state in memory is whole before the failure
// reaches the caller.
void reload_language(const std::string& lang) {
    state::set_language_code(lang);
    load_language_catalogue(lang);
    _set_system_locale(lang);
    std::exception_ptr save_failure;
    try {
        save_config();
    } catch (const SaveError&) {
        save_failure = std::current_exception();
    }
    set_country(current_country_code(), true);
    if (save_failure) std::rethrow_exception(save_failure);
}

}  // namespace

std::filesystem::path LOCALE_DIR() { return std::filesystem::absolute(platform::fs::program_dir() / "locales"); }

void init_config() {
    state::reset();
    // A save that fails is logged by save_config; the start-up goes on with the values in memory.
    try {
        load_config();
    } catch (const SaveError&) {
    }
    open_initial_catalogue();
    const auto* name = display_name(SUPPORTED_COUNTRIES(), current_country_code());
    state::set_country_name(name ? (*name)() : "Unknown");
    try {
        set_language(current_language());
    } catch (const SaveError&) {
    }
}

TranslationFunc set_language(const std::string& lang_code) {
    std::string lang = lang_code;
    if (!is_supported_language(lang)) {
        logger().warning("Unsupported language: " + vlog::outside(lang_code) + ". Falling back to English.");
        lang = "en";
    }
    auto active = state::active_catalogue();
    bool force_reinit = !active || active->null;
    bool same = lang == current_language();
    if (active && active->null && same) {
        logger().info("Retrying language load for '" + lang + "' as it was previously NullTranslations.");
    }
    if (!same || force_reinit) {
        if (!same) state::set_file_kept(false);  // a change of the setting: the file may be replaced
        reload_language(lang);
    } else {
        _set_system_locale(lang);
    }
    return get_translation_func();
}

TranslationFunc set_global_language(const std::string& lang_code) { return set_language(lang_code); }

void set_country(const std::string& country_code, bool force_update_name) {
    const auto* name = display_name(SUPPORTED_COUNTRIES(), country_code);
    if (!name) {
        logger().warning("Unsupported country: " + vlog::outside(country_code) + ". No change made to country setting.");
        return;
    }
    bool country_changed = country_code != current_country_code();
    if (country_changed) {
        state::set_country_code(country_code);
        state::set_file_kept(false);  // a change of the setting: the file may be replaced
    }
    if (country_changed || force_update_name) state::set_country_name((*name)());
    if (country_changed) save_config();
}

void set_global_country(const std::string& country_code) { set_country(country_code, true); }

}  // namespace config
