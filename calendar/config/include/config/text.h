#pragma once
// Small text helpers of the settings file and catalogue readers.
#include <string>
#include <string_view>

namespace config::text {

// UTF-8 checking and white-space trimming are unitext's.
std::string latin1_to_utf8(std::string_view bytes);
// ASCII only: the keys and charset names these readers compare are ASCII.
std::string lower(std::string s);

}  // namespace config::text
