#pragma once
// The manifest of the update folder, digests of installed files and sizes of listed ones.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>

#include <nlohmann/json.hpp>

#include "report.h"

namespace updater {

// A failure of the file system (missing file, unreadable file, a folder in place of a file).
class OsError : public std::runtime_error {
public:
    OsError(const std::string& what, std::errc c) : std::runtime_error(what), code(c) {}
    std::errc code;
};

// A manifest body that is no JSON we accept: its syntax, or nesting deeper than MAX_MANIFEST_DEPTH.
class ManifestSyntaxError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// As deep as the calendar lets a server's body nest; a real manifest is one level deep.
inline constexpr int MAX_MANIFEST_DEPTH = 256;

// Parses a manifest body (a leading byte-order mark is accepted) without ever going deeper than
// MAX_MANIFEST_DEPTH. Throws ManifestSyntaxError.
nlohmann::ordered_json parse_manifest(const std::string& body);

// Fetches and parses the manifest. On failure it reports its notice and returns nothing: the
// update check ends there.
std::optional<nlohmann::ordered_json> load_remote_manifest(Report& report);

// The manifest's digest as text; a value that is no text has none (empty), so it equals nothing.
std::string digest_text(const nlohmann::ordered_json& value);

// SHA-1 of the file as 40 lower-case hex digits, read in pieces of HASH_CHUNK bytes.
// Throws OsError when nothing exists at `path` or it cannot be opened or read.
inline constexpr std::size_t HASH_CHUNK = 8192;
std::string file_hash(const std::filesystem::path& path);

// The size the server announces for BASE_DOWNLOAD_URL + the key, 0 when it announces none or a
// size beyond MAX_KNOWN_SIZE. Prints one diagnostic line on failure and passes the failure on.
std::int64_t get_remote_file_size(const std::string& filename_from_manifest);

}  // namespace updater
