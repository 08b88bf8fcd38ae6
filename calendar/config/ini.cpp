/*
 * Splits the text into lines and feeds them one at a time to a Parser, which remembers the open
 * section and collects its keys. The first refused line discards everything gathered so far, so a
 * caller gets the complete content or nullopt. Empty text is valid and gives an empty map.
 */
#include "config/ini.h"

#include <sstream>

#include "config/text.h"
#include "unitext.h"

namespace config::ini {
using text::lower;
using unitext::strip;

namespace {

// Reads the first character, so the line must not be empty; feed checks that first.
bool is_comment(const std::string& line) { return line[0] == '#' || line[0] == ';'; }

// "[name]": the name runs to the last "]", as the reader this file format comes from does.
std::optional<std::string> section_name(const std::string& line) {
    auto close = line.rfind(']');
    // A close below 2 rejects "[]". "[a]b]" gives "a]b", and text after the last bracket is
    // dropped.
    if (line[0] != '[' || close == std::string::npos || close < 2) return std::nullopt;
    return line.substr(1, close - 1);
}

class Parser {
public:
    // False when the line makes the file invalid.
    bool feed(const std::string& raw) {
        auto line = strip(raw);
        if (line.empty() || is_comment(line)) return true;
        if (auto name = section_name(line)) return open_section(*name);
        return add_key(line);
    }
    Sections result() { return std::move(sections_); }

private:
    bool open_section(const std::string& name) {
        if (!sections_.emplace(name, std::map<std::string, std::string>{}).second) return false;
        current_ = &sections_[name];
        return true;
    }
    bool add_key(const std::string& line) {
        // The first separator of either kind splits the line: "a:b=c" is key "a" with value "b=c".
        auto sep = line.find_first_of("=:");
        if (current_ == nullptr || sep == std::string::npos) return false;
        auto key = lower(strip(line.substr(0, sep)));
        if (key.empty()) return false;
        return current_->emplace(key, strip(line.substr(sep + 1))).second;
    }

    Sections sections_;
    // Null until a section opens. Map nodes stay put on insertion, so the pointer remains valid as
    // sections are added.
    std::map<std::string, std::string>* current_ = nullptr;
};

}  // namespace

std::optional<Sections> parse(const std::string& content) {
    if (!unitext::is_valid_utf8(content)) return std::nullopt;
    Parser parser;
    std::istringstream in(content);
    std::string line;
    while (std::getline(in, line)) {
        // A lone CR ends a line too.
        std::istringstream parts(line);
        std::string part;
        while (std::getline(parts, part, '\r')) {
            if (!parser.feed(part)) return std::nullopt;
        }
    }
    return parser.result();
}

}  // namespace config::ini
