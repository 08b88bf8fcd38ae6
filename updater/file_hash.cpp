#include <filesystem>

#include "manifest.h"
#include "platform/digest.h"
#include "platform/fs.h"

namespace updater {

std::string file_hash(const std::string& path) {
    const auto file = platform::fs::path_from_utf8(path);
    std::error_code ec;
    auto status = std::filesystem::status(file, ec);
    if (!std::filesystem::exists(status))
        throw OsError("File not found for hashing: " + path, std::errc::no_such_file_or_directory);
    // A folder opens like a file here but cannot be read; say so plainly.
    if (std::filesystem::is_directory(status))
        throw OsError("Is a directory: '" + path + "'", std::errc::is_a_directory);
    // A FIFO would hold the check until someone writes to it, a device may never end: neither is
    // opened, and the name counts as outdated like a folder's.
    if (!std::filesystem::is_regular_file(status))
        throw OsError("Not a regular file: '" + path + "'", std::errc::invalid_argument);
    try {
        return platform::digest::sha1_file_hex(file, HASH_CHUNK);
    } catch (const std::system_error& e) {
        throw OsError(e.code().message() + ": '" + path + "'", std::errc::io_error);
    }
}

}  // namespace updater
