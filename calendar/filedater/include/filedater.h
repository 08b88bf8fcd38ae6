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

// Settings, with the build's values as defaults; tests point them at a fake update folder.
struct Settings {
    std::string update_base_url;  // ends in "/"; "Updater.version", "Updater.exe", "Updater.exe.sig"
    // The maker's Ed25519 key; "Updater.exe.sig" signs the published version text, a NUL and
    // "Updater.exe".
    std::string public_key;
    // On the connection and on each read. The version text and the signature are bounded as a
    // whole too, the executable by its progress and in all (the HTTPS client's bounds of each
    // kind): the window waits for it.
    long timeout_seconds = 3;
    // The executable's download is bounded in size, so a server that never ends its answer cannot
    // fill the program folder's disk.
    std::size_t max_download_bytes = 64u * 1024u * 1024u;
};
Settings& settings();

}  // namespace filedater
