// Reading a body as JSON without letting its shape exhaust the stack, and members of objects.
#include "holidays/json_read.h"

#include <algorithm>

namespace holidays {
namespace {

// Deepest nesting of arrays and objects, brackets inside strings not counted; stops early once
// the limit is passed.
std::size_t nesting_depth(const std::string& body, std::size_t limit) {
    std::size_t depth = 0, deepest = 0;
    bool in_string = false, escaped = false;
    for (char c : body) {
        if (in_string) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
            if (deepest > limit) break;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

}  // namespace

Json parse_json_body(const std::string& body, std::size_t max_depth) {
    if (nesting_depth(body, max_depth) > max_depth) {
        throw JsonParseError("JSON nested deeper than " + std::to_string(max_depth) + " levels");
    }
    try {
        return Json::parse(body);
    } catch (const Json::exception& e) {
        throw JsonParseError(e.what());
    }
}

Json member_or(const Json& object, const char* name, Json fallback) {
    auto it = object.find(name);
    return it == object.end() ? std::move(fallback) : *it;
}

std::string required_text(const Json& object, const char* name) {
    auto it = object.find(name);
    if (it == object.end()) throw std::runtime_error(std::string("'") + name + "' is missing");
    if (!it->is_string()) throw std::runtime_error(std::string("'") + name + "' is not text");
    return it->get<std::string>();
}

}  // namespace holidays
