#pragma once
// Reading JSON from servers and from the cache file: the whole body, and members of objects.
#include <stdexcept>
#include <string>

#include "holidays.h"

namespace holidays {

// A body that is not JSON we accept (syntax, encoding, nesting depth).
class JsonParseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Deeper documents are refused before parsing: every later walk of a value may recurse.
inline constexpr std::size_t MAX_JSON_DEPTH = 256;

// Parses a whole body, refusing nesting deeper than `max_depth`; throws JsonParseError.
Json parse_json_body(const std::string& body, std::size_t max_depth = MAX_JSON_DEPTH);

// The member `name` of an object, or `fallback` when it is absent.
Json member_or(const Json& object, const char* name, Json fallback);
// The text member `name`; throws std::runtime_error when it is absent or not text.
std::string required_text(const Json& object, const char* name);

// The same two, moving the member's value out of `object` instead of copying it.
Json take_member(Json& object, const char* name, Json fallback);
std::string take_text(Json& object, const char* name);

}  // namespace holidays
