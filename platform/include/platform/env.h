#pragma once
// The process's environment, by UTF-8 names and values; on Windows through the wide calls, so a
// value outside the code page (a user's folder name) survives. Changes are seen by every library
// of the process that reads the C runtime's environment, and by programs it starts afterwards.
// Not for use while another thread changes the environment.
#include <optional>
#include <string>

namespace platform::env {

// The value of `name`, or nothing when it is not set.
std::optional<std::string> get(const std::string& name);

// Sets `name` to `value`. An empty value is refused (std::invalid_argument): Windows takes it to
// mean removal, so it could not mean the same on both systems. Throws std::runtime_error when the
// system refuses the name or the value.
void set(const std::string& name, const std::string& value);

// Removes `name`; removing a name that is not set is no failure.
void unset(const std::string& name);

}  // namespace platform::env
