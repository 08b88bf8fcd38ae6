// The C runtime's wide calls rather than SetEnvironmentVariableW: the runtime keeps its own copy,
// which _wgetenv reads in every library of the process, and passes changes on to the system's.
#include <cstdlib>
#include <stdexcept>

#include "platform/env.h"
#include "wide.h"

namespace platform::env {

std::optional<std::string> get(const std::string& name) {
    const wchar_t* value = _wgetenv(windows::widen(name).c_str());
    if (!value) return std::nullopt;
    return windows::narrow(value);
}

void set(const std::string& name, const std::string& value) {
    if (value.empty()) throw std::invalid_argument("an empty value for '" + name + "'");
    if (_wputenv_s(windows::widen(name).c_str(), windows::widen(value).c_str()) != 0)
        throw std::runtime_error("cannot set '" + name + "'");
}

void unset(const std::string& name) {
    // An empty value is the runtime's way to remove a name.
    if (_wputenv_s(windows::widen(name).c_str(), L"") != 0)
        throw std::runtime_error("cannot remove '" + name + "'");
}

}  // namespace platform::env
