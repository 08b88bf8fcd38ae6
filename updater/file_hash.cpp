#include <filesystem>

#include "manifest.h"
#include "platform/digest.h"
#include "platform/fs.h"

namespace updater {

std::string file_hash(const std::filesystem::path& path) {
    const std::string text = platform::fs::path_to_utf8(path);
    std::error_code ec;
    auto status = std::filesystem::status(path, ec);
    if (!std::filesystem::exists(status))
        throw OsError("File not found for hashing: " + text, std::errc::no_such_file_or_directory);
    // A folder opens like a file here but cannot be read; say so plainly.
    if (std::filesystem::is_directory(status))
        throw OsError("Is a directory: '" + text + "'", std::errc::is_a_directory);
    // A FIFO would hold the check until someone writes to it, a device may never end: neither is
    // opened, and the name counts as outdated like a folder's.
    if (!std::filesystem::is_regular_file(status))
        throw OsError("Not a regular file: '" + text + "'", std::errc::invalid_argument);
    try {
        return platform::digest::sha1_file_hex(path, HASH_CHUNK);
    } catch (const std::system_error& e) {
        throw OsError(e.code().message() + ": '" + text + "'", std::errc::io_error);
    }
}

}  // namespace updater
