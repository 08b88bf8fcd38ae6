// LC_TIME follows the interface language, so weekday and month names come out in it.
#include <clocale>
#include <map>
#include <optional>
#include <vector>

#include "config.h"
#include "log.h"

namespace config {
namespace {

// Switches LC_TIME, a process-wide setting, to a locale that suits a language code by trying
// candidate names in order until one is accepted. _set_system_locale takes the candidates from
// this table, or tries the code itself as a name when the table lacks it. It notes the setting in
// force before the first attempt and hands it to restore when every candidate is refused. Queries
// and changes alike pass through time_locale, so a function given to set_time_locale_runtime
// replaces std::setlocale for all of them.
const std::map<std::string, std::vector<std::string>>& LANGUAGE_TO_LOCALE_MAP() {
    static const auto* table = new std::map<std::string, std::vector<std::string>>{
        {"en", {"en_US.UTF-8", "en_US", "English_United States.1252", "en"}},
        {"id", {"id_ID.UTF-8", "id_ID", "Indonesian_Indonesia.1252", "id"}},
    };
    return *table;
}

// Holds the replacement function; while it is empty, time_locale falls through to std::setlocale.
// The object is never freed, so it stays usable during static destruction.
TimeLocaleRuntime& runtime() {
    static auto* fn = new TimeLocaleRuntime;
    return *fn;
}

// nullptr queries; answers the name in force, or nullptr when the name is refused.
const char* time_locale(const char* name) {
    if (runtime()) return runtime()(name);
    return std::setlocale(LC_TIME, name);
}

bool try_set(const std::string& name) { return time_locale(name.c_str()) != nullptr; }

// The setting in force as (language part, encoding part); the "C" locale has neither.
struct LocaleParts {
    std::optional<std::string> language;
    std::optional<std::string> encoding;
};

LocaleParts current_parts() {
    const char* current = time_locale(nullptr);
    // Copied at once, because a later setlocale call may overwrite the text behind the pointer. A
    // null answer counts as "C".
    std::string name = current ? current : "C";
    if (name == "C" || name == "POSIX") return {};
    auto dot = name.find('.');
    LocaleParts parts;
    // "en_US.UTF-8" splits into "en_US" and "UTF-8"; for "id" the dot is npos, so substr takes the
    // whole name and the encoding stays unset.
    std::string language = name.substr(0, dot);
    if (!language.empty()) parts.language = language;
    if (dot != std::string::npos) parts.encoding = name.substr(dot + 1);
    return parts;
}

std::string quoted(const std::optional<std::string>& part) { return part ? "'" + *part + "'" : "None"; }

std::string list_text(const std::vector<std::string>& names) {
    std::string out = "[";
    for (std::size_t i = 0; i < names.size(); ++i) out += (i ? ", '" : "'") + names[i] + "'";
    return out + "]";
}

void restore_by_name(const std::string& original, const std::string& lang_code) {
    const auto& log = vlog::get("config");
    if (try_set(original)) return;
    log.error("Failed to restore original LC_TIME locale " + original + " after trying for " + lang_code + ".");
    // The empty name asks setlocale for the locale that the user's environment selects.
    if (try_set("")) {
        log.info("Set LC_TIME to system default as a fallback restoration.");
    } else {
        log.error("Failed to set LC_TIME to system default during restoration.");
    }
}

// With both parts unset, as for "C", neither branch runs and LC_TIME is left alone. An encoding
// without a language, from a name such as ".UTF-8", is tried as "C.UTF-8".
void restore(const LocaleParts& original, const std::string& lang_code) {
    if (original.language) {
        restore_by_name(*original.language + (original.encoding ? "." + *original.encoding : ""), lang_code);
    } else if (original.encoding && !try_set("C." + *original.encoding)) {
        vlog::get("config").error("Failed to restore original LC_TIME locale tuple (" + quoted(original.language) +
                                  ", " + quoted(original.encoding) + ") after trying for " + lang_code + ".");
    }
}

}  // namespace

void set_time_locale_runtime(TimeLocaleRuntime fn) { runtime() = std::move(fn); }

bool _set_system_locale(const std::string& lang_code) {
    auto known = LANGUAGE_TO_LOCALE_MAP().find(lang_code);
    const std::vector<std::string> locales_to_try =
        known != LANGUAGE_TO_LOCALE_MAP().end() ? known->second : std::vector<std::string>{lang_code};
    // Taken before the loop, since a successful try_set changes the very setting that
    // current_parts queries.
    auto original = current_parts();
    for (const auto& loc_str : locales_to_try) {
        if (try_set(loc_str)) {
            vlog::get("config").info("Successfully set LC_TIME to " + loc_str + " for language " + lang_code + ".");
            return true;
        }
    }
    vlog::get("config").warning("Could not set a suitable LC_TIME locale for language " + lang_code +
                                " from options: " + list_text(locales_to_try) + ". Dates may not localize correctly.");
    restore(original, lang_code);
    return false;
}

}  // namespace config
