#pragma once
// The manifest of the update folder, digests of installed files and sizes of listed ones.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <system_error>

#include <nlohmann/json.hpp>

namespace updater {

// A failure of the file system (missing file, unreadable file, a folder in place of a file).
class OsError : public std::runtime_error {
public:
    OsError(const std::string& what, std::errc c) : std::runtime_error(what), code(c) {}
    std::errc code;
};

// Fetches and parses the manifest. On failure shows its error box and throws ExitRequest{1}.
nlohmann::ordered_json load_remote_manifest();

// SHA-1 of the file as 40 lower-case hex digits, read in pieces of HASH_CHUNK bytes.
// Throws OsError when nothing exists at `path` or it cannot be opened or read.
inline constexpr std::size_t HASH_CHUNK = 8192;
std::string file_hash(const std::string& path);

// The size the server announces for BASE_DOWNLOAD_URL + the key, 0 when it announces none.
// Prints one diagnostic line on failure and passes the failure on.
std::int64_t get_remote_file_size(const std::string& filename_from_manifest);

}  // namespace updater
