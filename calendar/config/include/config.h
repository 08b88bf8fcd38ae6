#pragma once
// The calendar's settings: the settings file, the language and country state with its
// translation catalogues, and the time locale that follows the language.
//
// State is written on the GUI thread only; every reader may run on any thread and gets a copy.
#include <filesystem>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace config {

// Maps a source text to its translation in one catalogue. Each copy shares ownership of its
// catalogue: a function fetched before a language change keeps the old language.
using TranslationFunc = std::function<std::string(const std::string&)>;

// Code to a function giving the display name in the language current at the moment of the call.
using ChoiceTable = std::vector<std::pair<std::string, std::function<std::string()>>>;

// Domain of the translation catalogues ("messages.mo"); also the application name sent with
// feedback.
inline constexpr const char* APP_NAME = "messages";

// "locales" and "config.ini" in the program folder.
std::filesystem::path LOCALE_DIR();
std::filesystem::path CONFIG_FILE();

// Ordered: the choices list them in this order and map a position back to its code.
const ChoiceTable& SUPPORTED_LANGUAGES();
const ChoiceTable& SUPPORTED_COUNTRIES();
// Country code to IANA time zone name.
const std::map<std::string, std::string>& country_timezones();

// A save of the settings file that could not be written. The values in memory are already in
// force when it is thrown; the next successful save writes them.
class SaveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Start-up: defaults, the settings file (written when missing), the stored language's catalogue,
// the country name, then the stored language applied (time locale included). A failed save is
// logged and does not stop it.
void init_config();

// Settings file. save_config throws SaveError.
void load_config();
void save_config();

TranslationFunc get_translation_func();

// Applies a language (unsupported codes fall back to "en") and returns the translation function.
// Throws SaveError after the state has changed when the settings file cannot be written.
TranslationFunc set_language(const std::string& lang_code);
TranslationFunc set_global_language(const std::string& lang_code);

// Applies a supported country; an unsupported code changes nothing. Throws SaveError after the
// state has changed when the settings file cannot be written.
void set_country(const std::string& country_code, bool force_update_name = false);
void set_global_country(const std::string& country_code);

std::string current_language();
std::string current_country_code();
std::string current_country_name();

// Sets LC_TIME for a language from its candidate locale names; true when one was accepted.
bool _set_system_locale(const std::string& lang_code);

// The C runtime's LC_TIME interface as the time locale uses it: query (nullptr) or set a name;
// answers the name in force, or nullptr when the name is refused. Tests replace it to refuse
// chosen names; nullptr restores the C runtime.
using TimeLocaleRuntime = std::function<const char*(const char* name)>;
void set_time_locale_runtime(TimeLocaleRuntime runtime);

}  // namespace config
