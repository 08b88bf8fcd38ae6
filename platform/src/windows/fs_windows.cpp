/*
 * Converts paths to and from UTF-8 by way of UTF-16, and finds the folder holding the running
 * executable.
 */
#include <windows.h>

#include "../executable_folder.h"
#include "platform/fs.h"
#include "wide.h"

namespace platform::fs {

std::filesystem::path path_from_utf8(std::string_view utf8) {
    return windows::widen(std::string(utf8));
}

std::string path_to_utf8(const std::filesystem::path& path) { return windows::narrow(path.native()); }

// The executable's own path, however long.
std::filesystem::path executable_folder() {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        // Failure comes back as an empty path, not an exception.
        if (n == 0) return {};
        // A truncated path returns the buffer's full size, so only a smaller count is complete:
        // 260 means retry with 520.
        if (n < buffer.size()) {
            buffer.resize(n);
            return std::filesystem::path(buffer).parent_path();
        }
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace platform::fs
