#include <stdexcept>
#include <system_error>

#include "../executable_folder.h"
#include "../new_file.h"
#include "platform/fs.h"

namespace platform::fs {

std::filesystem::path path_from_utf8(std::string_view utf8) { return std::string(utf8); }

std::string path_to_utf8(const std::filesystem::path& path) { return path.native(); }

std::filesystem::path executable_folder() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : exe.parent_path();
}

void replace_file(const std::filesystem::path& source, const std::filesystem::path& target) {
    std::error_code ec;
    std::filesystem::rename(source, target, ec);
    if (ec) throw std::runtime_error("cannot replace " + path_to_utf8(target) + ": " + ec.message());
}

std::FILE* open_new_file(const std::filesystem::path& path) { return std::fopen(path.c_str(), "wb"); }

}  // namespace platform::fs
