#pragma once
// Loading a shared library at run time and finding a function in it by name (dlopen here,
// LoadLibrary on Windows). A loaded library is never unloaded: callers keep its functions for
// the whole run, also from detached threads.
#include <filesystem>
#include <stdexcept>
#include <string>

namespace platform::library {

using Handle = void*;

// The system's refusal of a file, with the system's own error text.
class LoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Loads the library at `path` (an absolute path: no search of system folders). Throws LoadError.
Handle load(const std::filesystem::path& path);

// The address of the exported symbol `name`, or nullptr when the library does not export it.
void* find_symbol(Handle library, const char* name);

}  // namespace platform::library
