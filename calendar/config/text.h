#pragma once
// Small text helpers of the settings file and catalogue readers.
#include <string>
#include <string_view>

namespace config::text {

bool is_valid_utf8(std::string_view bytes);
std::string latin1_to_utf8(std::string_view bytes);
// ASCII only: the keys and charset names these readers compare are ASCII.
std::string lower(std::string s);
std::string strip(const std::string& s);

}  // namespace config::text
