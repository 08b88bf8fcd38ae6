#include <windows.h>

#include <mutex>
#include <stdexcept>

#include "platform/fs.h"
#include "wide.h"

namespace platform::fs {
namespace {
std::mutex& dir_mutex() {
    static auto* m = new std::mutex;
    return *m;
}
std::filesystem::path& dir_override() {
    static auto* p = new std::filesystem::path;
    return *p;
}

// The executable's own path, however long; the working directory says nothing about it.
std::wstring module_path() {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0) return {};
        if (n < buffer.size()) {
            buffer.resize(n);
            return buffer;
        }
        buffer.resize(buffer.size() * 2);
    }
}
}  // namespace

void set_program_dir(const std::filesystem::path& dir) {
    std::lock_guard<std::mutex> lock(dir_mutex());
    dir_override() = dir;
}

std::filesystem::path program_dir() {
    {
        std::lock_guard<std::mutex> lock(dir_mutex());
        if (!dir_override().empty()) return dir_override();
    }
    std::wstring exe = module_path();
    if (exe.empty()) return std::filesystem::current_path();
    return std::filesystem::path(exe).parent_path();
}

// Write-through: the rename is on the disk when the call returns, so a power cut leaves the old
// file or the new one.
void replace_file(const std::filesystem::path& source, const std::filesystem::path& target) {
    if (!MoveFileExW(source.wstring().c_str(), target.wstring().c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        throw std::runtime_error("cannot replace " + windows::path_text(target) + ": " +
                                 windows::last_error_text());
}

}  // namespace platform::fs
