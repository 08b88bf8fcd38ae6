/*
 * Passes path bytes through unconverted and finds the running program's folder through
 * /proc/self/exe.
 */
#include <system_error>

#include "../executable_folder.h"
#include "platform/fs.h"

namespace platform::fs {

std::filesystem::path path_from_utf8(std::string_view utf8) { return std::string(utf8); }

std::string path_to_utf8(const std::filesystem::path& path) { return path.native(); }

std::filesystem::path executable_folder() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // An unreadable link gives an empty path, not an exception.
    return ec ? std::filesystem::path() : exe.parent_path();
}

}  // namespace platform::fs
