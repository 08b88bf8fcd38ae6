#pragma once
// File-system services shared by both programs.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace platform::fs {

// Folder of the running executable (absolute), or the folder set by set_program_dir.
std::filesystem::path program_dir();
// Tests run a program folder of their own; an empty path restores the executable's folder.
void set_program_dir(const std::filesystem::path& dir);

// Writes `bytes` to a temporary file beside `target` and renames it over `target`, so a reader
// never sees a cut-short file. Throws std::runtime_error with the reason on failure; the old
// file is then left as it was.
void write_file_atomic(const std::filesystem::path& target, const std::string& bytes);

// A fresh temporary path in the folder of `target` ("<name>.tmp-<random>"), not yet created.
std::filesystem::path temp_path_beside(const std::filesystem::path& target);

// Replaces `target` by `source` (same folder) in one step.
void replace_file(const std::filesystem::path& source, const std::filesystem::path& target);

// Whole file as bytes; nullopt when it is not a regular file (a folder, FIFO, socket or device),
// cannot be opened or read, or is larger than `max_bytes`.
std::optional<std::string> read_file(const std::filesystem::path& path,
                                     std::size_t max_bytes = static_cast<std::size_t>(-1));

}  // namespace platform::fs
