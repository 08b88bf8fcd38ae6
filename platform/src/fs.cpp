#include "platform/fs.h"

#include <fstream>
#include <mutex>
#include <random>
#include <stdexcept>
#include <system_error>

#include "executable_folder.h"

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
    auto folder = executable_folder();
    return folder.empty() ? std::filesystem::current_path() : folder;
}

std::filesystem::path temp_path_beside(const std::filesystem::path& target) {
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    // Joined as a path, so that a name in any script keeps its form on every system.
    auto name = target.filename();
    name += ".tmp-" + std::to_string(rng() % 1000000000ULL);
    return target.parent_path() / name;
}

void write_file_atomic(const std::filesystem::path& target, const std::string& bytes) {
    auto tmp = temp_path_beside(target);
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) throw std::runtime_error("cannot open " + tmp.string() + " for writing");
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) {
            out.close();
            std::error_code ec;
            std::filesystem::remove(tmp, ec);
            throw std::runtime_error("cannot write " + tmp.string());
        }
    }
    try {
        replace_file(tmp, target);
    } catch (...) {
        std::error_code ec;
        std::filesystem::remove(tmp, ec);
        throw;
    }
}

std::optional<std::string> read_file(const std::filesystem::path& path, std::size_t max_bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string data;
    char buf[65536];
    while (in.read(buf, sizeof buf) || in.gcount() > 0) {
        data.append(buf, static_cast<std::size_t>(in.gcount()));
        if (data.size() > max_bytes) return std::nullopt;
    }
    if (in.bad()) return std::nullopt;
    return data;
}

}  // namespace platform::fs
