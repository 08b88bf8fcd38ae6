/*
 * Reads, sets and removes variables of the process's environment through the C library; a set or
 * removal that fails throws with errno's text.
 */
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "platform/env.h"

namespace platform::env {

std::optional<std::string> get(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    if (!value) return std::nullopt;
    // Copied, because a later change to the environment may invalidate the pointer.
    return std::string(value);
}

void set(const std::string& name, const std::string& value) {
    if (value.empty()) throw std::invalid_argument("an empty value for '" + name + "'");
    if (setenv(name.c_str(), value.c_str(), 1) != 0)
        throw std::runtime_error("cannot set '" + name + "': " + std::strerror(errno));
}

void unset(const std::string& name) {
    if (unsetenv(name.c_str()) != 0)
        throw std::runtime_error("cannot remove '" + name + "': " + std::strerror(errno));
}

}  // namespace platform::env
