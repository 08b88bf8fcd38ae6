#include "platform/fs.h"

#include <system_error>

namespace platform::fs {

std::filesystem::path program_dir() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return std::filesystem::current_path();
    return exe.parent_path();
}

}  // namespace platform::fs
