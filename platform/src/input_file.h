#pragma once
// A file open for reading that is a regular file and nothing else: opening a FIFO waits for a
// writer, a device may never end and a folder has no bytes, so none of them is ever read. The
// check is made on the open file itself, so nothing put in the file's place after a check by
// name is read instead. Made by the implementation folder of this platform.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <system_error>

namespace platform::fs {

class InputFile {
public:
    enum class Sharing {
        // Others may read, write, rename and delete it meanwhile (what a plain open allows).
        all,
        // Held: on Windows no other program may write, rename or delete it while it is open.
        // POSIX systems have no such mode; a caller there relies on reading one descriptor.
        read_only,
    };

    // Throws std::system_error, its text naming the file: it cannot be opened, or it is no
    // regular file (std::errc::is_a_directory for a folder, std::errc::invalid_argument for any
    // other kind).
    explicit InputFile(const std::filesystem::path& path, Sharing sharing = Sharing::all);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // Up to `size` bytes from `offset` on; 0 at the end. Throws std::system_error.
    std::size_t read_at(std::uint64_t offset, char* data, std::size_t size);

    // The system's own handle of the open file (a descriptor, or a HANDLE).
    std::intptr_t native() const;
    // Gives the handle up: it stays open for the rest of the run.
    void keep_open();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The reason a file is no regular file, for the failure of an InputFile.
std::system_error not_regular_file(const std::filesystem::path& path, bool folder);

}  // namespace platform::fs
