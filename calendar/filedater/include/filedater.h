#pragma once
// Refresh of the Updater executable from the update folder at start-up.
#include <cstddef>
#include <filesystem>
#include <string>

namespace filedater {

// Never fails toward the caller; its failures are WARNING lines on the root logger.
void check_and_update_updater(const std::filesystem::path& updater_path,
                              const std::filesystem::path& version_file_path);

// The version text recorded beside the installed Updater, white space around it removed;
// "0.0.0" when the file does not exist. Throws when it exists but cannot be read or is not UTF-8.
std::string get_local_updater_version(const std::filesystem::path& version_file_path);

// Version texts compare as plain text, code point by code point, never as numbers.
bool is_newer_version(const std::string& remote_ver, const std::string& local_ver);

// Throws unless `public_key` is a usable Ed25519 key setting (PEM, or 64 hexadecimal characters).
void check_public_key(const std::string& public_key);

// Throws unless `signature` (64 raw bytes) is a valid Ed25519 signature of `data` under
// `public_key` (PEM, or 64 hexadecimal characters). An empty key verifies nothing.
void verify_signature(const std::string& data, const std::string& signature,
                      const std::string& public_key);

// Settings, with the build's values as defaults; tests point them at a fake update folder.
struct Settings {
    std::string update_base_url;  // ends in "/"; "Updater.version", "Updater.exe", "Updater.exe.sig"
    std::string public_key;       // the maker's Ed25519 key that signs "Updater.exe"
    long timeout_seconds = 3;     // on the connection and on each read
    // A download that grows past this is refused while it streams, so a server that never
    // ends its answer cannot fill the program folder's disk.
    std::size_t max_download_bytes = 256u * 1024u * 1024u;
};
Settings& settings();

}  // namespace filedater
