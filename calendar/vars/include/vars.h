#pragma once
// Name and version of the calendar.
namespace vars {
inline constexpr const char* APP_VERSION = "1.0.0-Beta.3";
inline constexpr const char* APP_NAME = "Velkaro";
}  // namespace vars
