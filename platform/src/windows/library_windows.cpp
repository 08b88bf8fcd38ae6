#include <windows.h>

#include "platform/library.h"
#include "wide.h"

namespace platform::library {

// With an absolute path and the altered search order, the libraries it needs in turn are looked
// for in its own folder first, not in the working directory.
Handle load(const std::filesystem::path& path) {
    std::wstring file = std::filesystem::absolute(path).wstring();
    HMODULE h = LoadLibraryExW(file.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!h) throw LoadError(windows::narrow(file) + ": " + windows::last_error_text());
    return reinterpret_cast<Handle>(h);
}

void* find_symbol(Handle library, const char* name) {
    if (!library) return nullptr;
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

}  // namespace platform::library
