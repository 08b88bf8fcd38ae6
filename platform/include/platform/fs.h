#pragma once
// File-system services shared by both programs.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform::fs {

// The one conversion between UTF-8 text and paths, in both directions. On Windows a narrow
// std::string given to std::filesystem (or taken from it with .string()) is read in the ANSI
// code page, so a user's folder named in any other script breaks; every path built from text,
// and every path shown or logged, goes through these two. Ill-formed UTF-8 is not refused:
// each bad sequence becomes U+FFFD on Windows, and stays as it is on POSIX, where names are
// bytes.
std::filesystem::path path_from_utf8(std::string_view utf8);
std::string path_to_utf8(const std::filesystem::path& path);

// Folder of the running executable (absolute), or the folder set by set_program_dir.
std::filesystem::path program_dir();
// Tests run a program folder of their own; an empty path restores the executable's folder.
void set_program_dir(const std::filesystem::path& dir);

// Writes `bytes` to a temporary file beside `target` and renames it over `target` (TempFile), so
// a reader never sees a cut-short file, not even after a power loss. Throws std::runtime_error
// with the reason on failure; the old file is then left as it was.
void write_file_atomic(const std::filesystem::path& target, const std::string& bytes);

// A fresh temporary path in the folder of `target`, not yet created:
// ".velkaro-<name>.<16 hexadecimal digits>.part". The form is ours alone: no user's file is named
// so, and remove_leftover_temp_files removes that form and nothing else.
std::filesystem::path temp_path_beside(const std::filesystem::path& target);

class NewFile;

// The new content of `target`, written under a temporary name beside it (temp_path_beside) and
// given the target's name only by commit(). Until then the target stays as it was; a TempFile
// that is destroyed uncommitted removes its file. From open() to its end the file is held as
// being written: no clean-up of any program of ours removes it meanwhile. Failures throw
// std::runtime_error.
class TempFile {
public:
    explicit TempFile(const std::filesystem::path& target);
    ~TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Creates the file, empty, for writing. Nothing exists on disk before this.
    void open();
    void write(const char* data, std::size_t size);
    std::uint64_t size() const { return written_; }
    // Ends the writing: the data is on the disk when it returns (a write that failed on the way
    // is reported here at the latest). The file stays held, for a check before commit().
    void finish();
    // The permissions the file gets under the target's name. Without this it gets those of the
    // file it replaces, or, when there is none, those its kind needs: on POSIX systems a program
    // (one that begins as a compiled program or a script does, or is named "*.exe") may be run,
    // any other file has the umask's default.
    void set_permissions(std::filesystem::perms permissions);
    // finish(), then the rename over the target, made while the file is still held.
    void commit();

private:
    std::filesystem::path target_;
    std::filesystem::path path_;
    std::unique_ptr<NewFile> file_;
    std::optional<std::filesystem::perms> permissions_;
    std::uint64_t written_ = 0;
    bool committed_ = false;
};

// Removes the files of every TempFile of this process that is open and not yet committed: for a
// program that ends (std::_Exit) while a worker still writes one, so that nothing stays behind.
void remove_unfinished_temp_files();

// Removes the temporary files that an interrupted run left in `folder` (not its subfolders):
// regular files named as temp_path_beside names them, which no running program of ours holds as
// a TempFile. Nothing else is touched; a file that cannot be removed stays. A missing folder is
// no failure.
void remove_leftover_temp_files(const std::filesystem::path& folder);

// Whole file as bytes; nullopt when it is not a regular file (a folder, FIFO, socket or device:
// none of them is ever opened for reading), cannot be opened or read, or is larger than
// `max_bytes`. `problem`, when given, then receives the reason in words ("Permission denied",
// "it is not a regular file").
std::optional<std::string> read_file(const std::filesystem::path& path,
                                     std::size_t max_bytes = static_cast<std::size_t>(-1),
                                     std::string* problem = nullptr);

}  // namespace platform::fs
