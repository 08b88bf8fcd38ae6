#pragma once
// Updater: the separate update program. Module constants and state read by all its parts, the
// update base URLs and the program's entry.
#include <cstdint>
#include <string>
#include <vector>

namespace updater {

inline const std::string UPDATE_PROGRESS_TOPIC = "update_progress";
inline const std::string UPDATE_STATUS_TOPIC = "update_status";
inline const std::string DOWNLOAD_COMPLETE_TOPIC = "download_complete";
inline const std::string DOWNLOAD_ERROR_TOPIC = "download_error";
inline const std::string MAIN_APP = "Velkaro.exe";
inline const std::string USER_AGENT = "MyUpdater/1.0";

// Written once by set_base_urls before the first request, only read afterwards.
extern std::string BASE_URL;
extern std::string MANIFEST_URL;
extern std::string CHANGELOG_URL;
extern std::string BASE_DOWNLOAD_URL;

void set_base_urls(const std::string& base_url_arg);

// One file found outdated by the update check, in manifest order.
struct OutdatedEntry {
    std::string filename_in_manifest;
    std::int64_t size_bytes = 0;
    std::string remote_hash_val;
};

// Ends the update check early; main absorbs it.
struct ExitRequest {
    int status;
};

// The whole life of the process; `args` is the command line, the program first. Returns the
// exit status.
int main(const std::vector<std::string>& args);

}  // namespace updater
