#pragma once
// The INI dialect of the settings file: section names exact, key names without regard to case,
// "=" or ":" between key and value, whole-line "#" and ";" comments. A key before any section, a
// line of no known kind, or a repeated section or key makes the whole file invalid.
#include <map>
#include <optional>
#include <string>

namespace config::ini {

// Section name to (lower-case key to value).
using Sections = std::map<std::string, std::map<std::string, std::string>>;

// nullopt when the text is not valid UTF-8 or not valid INI.
std::optional<Sections> parse(const std::string& text);

}  // namespace config::ini
