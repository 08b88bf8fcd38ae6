#include "platform/fs.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <mutex>
#include <random>
#include <set>
#include <stdexcept>
#include <system_error>

#include "executable_folder.h"
#include "input_file.h"
#include "new_file.h"
#include "platform/utf8.h"

namespace platform::fs {

namespace {
// Allocated and never deleted, so that threads still running during static destruction can use it.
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
        // The copy to return is made while the lock is still held.
        if (!dir_override().empty()) return dir_override();
    }
    auto folder = executable_folder();
    // When the system cannot tell the folder, the working directory takes its place.
    return folder.empty() ? std::filesystem::current_path() : folder;
}

namespace {

constexpr const char* TEMP_PREFIX = ".velkaro-";
constexpr const char* TEMP_SUFFIX = ".part";
constexpr std::size_t RANDOM_DIGITS = 16;
// A long target name is shortened inside the temporary name, which must stay within the
// system's bound on a name's length.
constexpr std::size_t NAME_KEPT = 64;

}  // namespace

std::filesystem::path temp_path_beside(const std::filesystem::path& target) {
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    char digits[RANDOM_DIGITS + 1];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(rng()));
    std::string name = path_to_utf8(target.filename());
    // Shortened at a character's end, so that a name in any script stays whole text.
    std::size_t kept = 0;
    while (kept < name.size()) {
        const std::size_t n = std::max<std::size_t>(utf8::sequence_at(name, kept), 1);
        if (kept + n > NAME_KEPT) break;
        kept += n;
    }
    name.resize(kept);
    return target.parent_path() / path_from_utf8(TEMP_PREFIX + name + "." + digits + TEMP_SUFFIX);
}

namespace {
struct Unfinished {
    std::mutex mutex;
    std::set<NewFile*> files;
};

// Never destroyed: a worker may still write a file while the program ends.
Unfinished& unfinished() {
    static auto* u = new Unfinished;
    return *u;
}

void set_unfinished(NewFile* file, bool on) {
    std::lock_guard<std::mutex> lock(unfinished().mutex);
    if (on)
        unfinished().files.insert(file);
    else
        unfinished().files.erase(file);
}

// Tries a few names: another program's clean-up can take a file in the moment between its
// creation and its hold, and the next name then goes.
constexpr int CREATE_TRIES = 3;
}  // namespace

TempFile::TempFile(const std::filesystem::path& target) : target_(target), path_(temp_path_beside(target)) {}

TempFile::~TempFile() {
    if (!file_) return;
    set_unfinished(file_.get(), false);
    if (!committed_) file_->discard();
}

void TempFile::open() {
    if (file_) return;
    for (int i = 0; i < CREATE_TRIES && !file_; ++i) {
        if (i > 0) path_ = temp_path_beside(target_);
        file_ = NewFile::create(path_);
    }
    if (!file_) throw std::runtime_error("cannot keep a file in " + path_to_utf8(path_.parent_path()));
    set_unfinished(file_.get(), true);
}

void TempFile::write(const char* data, std::size_t size) {
    if (!file_) throw std::runtime_error("cannot write " + path_to_utf8(path_) + ": it is not open");
    file_->write(data, size);
    written_ += size;
}

void TempFile::finish() {
    if (!file_) open();  // an empty content is a file too
    file_->sync();
}

void TempFile::set_permissions(std::filesystem::perms permissions) { permissions_ = permissions; }

// The rename and the program's end exclude each other: a file that the end has discarded never
// takes the target's name (which it would then take away with it).
void TempFile::commit() {
    if (committed_) return;
    finish();
    file_->set_permissions(target_, permissions_);
    {
        std::lock_guard<std::mutex> lock(unfinished().mutex);
        if (!unfinished().files.count(file_.get()))
            throw std::runtime_error("cannot replace " + path_to_utf8(target_) + ": the program is ending");
        file_->rename_over(target_);
        unfinished().files.erase(file_.get());
    }
    committed_ = true;
    file_.reset();  // closed: others may open the new file as they like
}

void remove_unfinished_temp_files() {
    std::lock_guard<std::mutex> lock(unfinished().mutex);
    for (auto* file : unfinished().files) file->discard();
    unfinished().files.clear();
}

void write_file_atomic(const std::filesystem::path& target, const std::string& bytes) {
    TempFile tmp(target);
    tmp.open();
    tmp.write(bytes.data(), bytes.size());
    tmp.commit();
}

namespace {
bool is_temp_name(const std::string& name) {
    const std::string prefix = TEMP_PREFIX, suffix = TEMP_SUFFIX;
    const std::size_t tail = 1 + RANDOM_DIGITS + suffix.size();
    if (name.size() <= prefix.size() + tail || name.compare(0, prefix.size(), prefix) != 0) return false;
    if (name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) return false;
    const std::size_t dot = name.size() - tail;
    if (name[dot] != '.') return false;
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(dot + 1),
                       name.end() - static_cast<std::ptrdiff_t>(suffix.size()),
                       [](unsigned char c) { return std::isdigit(c) || (c >= 'a' && c <= 'f'); });
}
}  // namespace

void remove_leftover_temp_files(const std::filesystem::path& folder) {
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(folder, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        std::error_code type_ec;
        if (!std::filesystem::is_regular_file(it->symlink_status(type_ec))) continue;
        if (!is_temp_name(path_to_utf8(it->path().filename()))) continue;
        remove_unless_held(it->path());
    }
}

std::system_error not_regular_file(const std::filesystem::path& path, bool folder) {
    return std::system_error(std::make_error_code(folder ? std::errc::is_a_directory : std::errc::invalid_argument),
                             path_to_utf8(path));
}

namespace {
std::string problem_of(const std::system_error& e) {
    if (e.code() == std::errc::is_a_directory || e.code() == std::errc::invalid_argument)
        return "it is not a regular file";
    return e.code().message();
}
}  // namespace

std::optional<std::string> read_file(const std::filesystem::path& path, std::size_t max_bytes, std::string* problem) {
    try {
        InputFile in(path);
        std::string data;
        char buf[65536];
        while (std::size_t n = in.read_at(data.size(), buf, sizeof buf)) {
            data.append(buf, n);
            if (data.size() > max_bytes) {
                if (problem) *problem = "it is larger than " + std::to_string(max_bytes) + " bytes";
                return std::nullopt;
            }
        }
        return data;
    } catch (const std::system_error& e) {
        if (problem) *problem = problem_of(e);
        return std::nullopt;
    }
}

}  // namespace platform::fs
