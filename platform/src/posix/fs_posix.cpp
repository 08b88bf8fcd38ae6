#include "platform/fs.h"

#include <mutex>
#include <stdexcept>
#include <system_error>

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
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return std::filesystem::current_path();
    return exe.parent_path();
}

void replace_file(const std::filesystem::path& source, const std::filesystem::path& target) {
    std::error_code ec;
    std::filesystem::rename(source, target, ec);
    if (ec) throw std::runtime_error("cannot replace " + target.string() + ": " + ec.message());
}

}  // namespace platform::fs
