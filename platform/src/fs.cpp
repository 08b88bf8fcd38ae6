#include "platform/fs.h"

#include <fstream>
#include <random>
#include <stdexcept>
#include <system_error>

namespace platform::fs {

std::filesystem::path temp_path_beside(const std::filesystem::path& target) {
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    auto name = target.filename().string() + ".tmp-" + std::to_string(rng() % 1000000000ULL);
    return target.parent_path() / name;
}

void replace_file(const std::filesystem::path& source, const std::filesystem::path& target) {
    std::error_code ec;
    std::filesystem::rename(source, target, ec);
    if (ec) throw std::runtime_error("cannot replace " + target.string() + ": " + ec.message());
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
    // Opening a FIFO waits for a writer and a device can be endless: only a regular file (or a
    // link to one) is ever opened.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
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
