#include "platform/fs.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <mutex>
#include <random>
#include <set>
#include <stdexcept>
#include <system_error>

#include "executable_folder.h"
#include "new_file.h"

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
    name += path_from_utf8(".tmp-" + std::to_string(rng() % 1000000000ULL));
    return target.parent_path() / name;
}

namespace {
struct Unfinished {
    std::mutex mutex;
    std::set<std::filesystem::path> paths;
};

// Never destroyed: a worker may still write a file while the program ends.
Unfinished& unfinished() {
    static auto* u = new Unfinished;
    return *u;
}

void set_unfinished(const std::filesystem::path& p, bool on) {
    std::lock_guard<std::mutex> lock(unfinished().mutex);
    if (on)
        unfinished().paths.insert(p);
    else
        unfinished().paths.erase(p);
}
}  // namespace

TempFile::TempFile(const std::filesystem::path& target) : target_(target), path_(temp_path_beside(target)) {}

TempFile::~TempFile() {
    if (committed_ || !opened_) return;
    if (out_) std::fclose(out_);
    std::error_code ec;
    std::filesystem::remove(path_, ec);
    set_unfinished(path_, false);
}

void TempFile::open() {
    if (!opened_) set_unfinished(path_, true);
    opened_ = true;
    if (!out_) out_ = open_new_file(path_);
    if (!out_) throw std::runtime_error("cannot open " + path_to_utf8(path_) + " for writing");
}

void TempFile::write(const char* data, std::size_t size) {
    if (!out_ || std::fwrite(data, 1, size, out_) != size)
        throw std::runtime_error("cannot write " + path_to_utf8(path_));
    written_ += size;
}

void TempFile::close() {
    if (!out_) return;
    bool ok = std::fflush(out_) == 0 && !std::ferror(out_);
    ok = std::fclose(out_) == 0 && ok;
    out_ = nullptr;
    if (!ok) throw std::runtime_error("cannot write " + path_to_utf8(path_));
}

void TempFile::commit() {
    if (!opened_) open();  // an empty content is a file too
    close();
    replace_file(path_, target_);
    committed_ = true;
    set_unfinished(path_, false);
}

void remove_unfinished_temp_files() {
    std::lock_guard<std::mutex> lock(unfinished().mutex);
    for (const auto& p : unfinished().paths) {
        std::error_code ec;
        std::filesystem::remove(p, ec);
    }
}

void write_file_atomic(const std::filesystem::path& target, const std::string& bytes) {
    TempFile tmp(target);
    tmp.open();
    tmp.write(bytes.data(), bytes.size());
    tmp.commit();
}

namespace {
bool is_temp_name(const std::string& name) {
    auto at = name.rfind(".tmp-");
    if (at == std::string::npos || at == 0 || at + 5 == name.size()) return false;
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(at + 5), name.end(),
                       [](unsigned char c) { return std::isdigit(c); });
}
}  // namespace

void remove_leftover_temp_files(const std::filesystem::path& folder) {
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(folder, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec)) {
        std::error_code type_ec;
        if (!it->is_regular_file(type_ec) || it->is_symlink(type_ec)) continue;
        if (!is_temp_name(path_to_utf8(it->path().filename()))) continue;
        std::error_code rm_ec;
        std::filesystem::remove(it->path(), rm_ec);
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
