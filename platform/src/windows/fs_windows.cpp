#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <stdexcept>

#include "../executable_folder.h"
#include "../new_file.h"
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
        if (n == 0) return {};
        if (n < buffer.size()) {
            buffer.resize(n);
            return std::filesystem::path(buffer).parent_path();
        }
        buffer.resize(buffer.size() * 2);
    }
}

// Write-through: the rename is on the disk when the call returns, so a power cut leaves the old
// file or the new one.
void replace_file(const std::filesystem::path& source, const std::filesystem::path& target) {
    if (!MoveFileExW(source.wstring().c_str(), target.wstring().c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        throw std::runtime_error("cannot replace " + path_to_utf8(target) + ": " +
                                 windows::last_error_text());
}

// The C runtime's own open shares no deletion, so a file being written could not be removed.
std::FILE* open_new_file(const std::filesystem::path& path) {
    HANDLE h = CreateFileW(path.wstring().c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                           CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return nullptr;
    int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_BINARY | _O_WRONLY);
    if (fd == -1) {
        CloseHandle(h);
        return nullptr;
    }
    std::FILE* f = _fdopen(fd, "wb");
    if (!f) _close(fd);
    return f;
}

}  // namespace platform::fs
