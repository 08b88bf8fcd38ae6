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

const char* const BYTE_ORDER_MARK = "\xef\xbb\xbf";

class Parser {
public:
    // Empty, or why the line makes the file invalid.
    std::string feed(const std::string& raw) {
        ++line_number_;
        auto line = strip(raw);
        if (line.empty() || is_comment(line)) return {};
        if (auto name = section_name(line)) return open_section(*name);
        return add_key(line);
    }
    Sections result() { return std::move(sections_); }

private:
    std::string at_line() const { return "line " + std::to_string(line_number_); }
    std::string open_section(const std::string& name) {
        if (!sections_.emplace(name, std::map<std::string, std::string>{}).second)
            return at_line() + " repeats the section [" + name + "]";
        current_ = &sections_[name];
        return {};
    }
    std::string add_key(const std::string& line) {
        auto sep = line.find_first_of("=:");
        if (sep == std::string::npos) return at_line() + " is no section, key or comment";
        if (current_ == nullptr) return at_line() + " holds a key before any section";
        auto key = lower(strip(line.substr(0, sep)));
        if (key.empty()) return at_line() + " holds a value without a key";
        if (!current_->emplace(key, strip(line.substr(sep + 1))).second)
            return at_line() + " repeats the key '" + key + "'";
        return {};
    }

    Sections sections_;
    std::map<std::string, std::string>* current_ = nullptr;
    int line_number_ = 0;
};

std::optional<Sections> refused(std::string* problem, std::string why) {
    if (problem) *problem = std::move(why);
    return std::nullopt;
}

}  // namespace

std::optional<Sections> parse(const std::string& text, std::string* problem) {
    std::string content = text.rfind(BYTE_ORDER_MARK, 0) == 0 ? text.substr(3) : text;
    if (!unitext::is_valid_utf8(content)) return refused(problem, "it is not valid UTF-8");
    // A value with a NUL in it would be written back as it was read; no text file holds one.
    if (content.find('\0') != std::string::npos) return refused(problem, "it holds a NUL byte");
    Parser parser;
    std::istringstream in(content);
    std::string line;
    while (std::getline(in, line)) {
        // A lone CR ends a line too; an empty line is a line, for the count.
        std::istringstream parts(line);
        std::string part;
        if (line.empty()) parser.feed(line);
        while (std::getline(parts, part, '\r')) {
            if (auto why = parser.feed(part); !why.empty()) return refused(problem, why);
        }
    }
    return parser.result();
}

}  // namespace config::ini
