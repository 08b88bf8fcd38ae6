#pragma once
// Translation catalogues: compiled gettext files (.mo) read into memory, shared by every
// translation function made from them.
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>

#include "config.h"

namespace config::catalogue {

struct Catalogue {
    bool null = true;  // the null catalogue: every text comes back unchanged
    std::unordered_map<std::string, std::string> messages;
};
using Ptr = std::shared_ptr<const Catalogue>;

Ptr null_catalogue();

// The catalogue of a .mo file's bytes, texts decoded to UTF-8. Throws std::runtime_error naming
// what is wrong when the bytes are not a usable catalogue.
Ptr parse_mo(const std::string& bytes);

enum class Outcome {
    Loaded,      // the file was read
    NoFile,      // no file for the language: the null catalogue
    Vanished,    // the file was there but gone when it was opened: the null catalogue
    Unreadable,  // the file could not be read or is no catalogue: the null catalogue
};
struct Opened {
    Ptr catalogue;
    Outcome outcome;
    std::string problem;  // why, for Unreadable
};

// "<locale_dir>/<lang>/LC_MESSAGES/messages.mo"
std::filesystem::path path_for(const std::filesystem::path& locale_dir, const std::string& lang);
Opened open(const std::filesystem::path& locale_dir, const std::string& lang);

// Texts with an entry yield their translation; any other text comes back unchanged.
TranslationFunc translator(Ptr catalogue);

}  // namespace config::catalogue
