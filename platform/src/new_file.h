#pragma once
// The open file behind a TempFile, as this system holds it, and the clean-up that spares every
// such file of a running program of ours. Made by the implementation folder of this platform.
//
// A NewFile is held from its creation to its rename or its end: on POSIX systems by an exclusive
// flock(2) lock, which the clean-up of every program of ours asks for before it removes a
// leftover; on Windows by sharing no deletion, so no other program can remove it meanwhile.
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace platform::fs {

class NewFile {
public:
    // Creates `path` (which must not exist) empty, open for writing and held. nullptr when a
    // clean-up removed it before it was held (the caller tries another name). Throws
    // std::runtime_error with the reason.
    static std::unique_ptr<NewFile> create(const std::filesystem::path& path);
    ~NewFile();
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    // Throws std::runtime_error.
    void write(const char* data, std::size_t size);
    // The data on the disk (fsync, FlushFileBuffers). Throws std::runtime_error.
    void sync();
    // Gives the file the permissions it is to have under `target`'s name: `chosen` when given,
    // else those of the file it replaces, else those its kind needs (an executable or not, by
    // the bytes it begins with and by `target`'s name). POSIX only; Windows files have no
    // execute bits. Throws std::runtime_error.
    void set_permissions(const std::filesystem::path& target, const std::optional<std::filesystem::perms>& chosen);
    // Renames it over `target` while it is still held, then (POSIX) flushes the folder, so that
    // the rename outlives a power loss. Throws std::runtime_error; the target is then unchanged.
    void rename_over(const std::filesystem::path& target);
    // Removes it while it is open (a program that ends mid-write). Never fails.
    void discard() noexcept;

private:
    struct Impl;
    explicit NewFile(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// Removes the file at `path` unless a program of ours holds it as a NewFile; false when it
// stays (held, or it cannot be removed).
bool remove_unless_held(const std::filesystem::path& path);

}  // namespace platform::fs
