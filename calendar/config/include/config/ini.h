#pragma once
// The INI dialect of the settings file: section names exact, key names without regard to case,
// "=" or ":" between key and value, whole-line "#" and ";" comments. A leading UTF-8 byte-order
// mark (as Notepad writes one) is read as nothing. A key before any section, a line of no known
// kind, a repeated section or key, or a NUL byte (which no text holds) makes the whole file
// invalid.
#include <map>
#include <optional>
#include <string>

namespace config::ini {

// Section name to (lower-case key to value).
using Sections = std::map<std::string, std::map<std::string, std::string>>;

// nullopt when the text is not valid UTF-8 or not valid INI; `problem`, when given, then says why
// in words ("line 3 repeats the key 'language'").
std::optional<Sections> parse(const std::string& text, std::string* problem = nullptr);

}  // namespace config::ini
