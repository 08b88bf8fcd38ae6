#pragma once
// Updater: the separate update program. Module constants, the settings its parts read, and the
// update base URLs.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "topics.h"

namespace updater {

inline const std::string UPDATE_PROGRESS_TOPIC = "update_progress";
inline const std::string UPDATE_STATUS_TOPIC = "update_status";
inline const std::string DOWNLOAD_COMPLETE_TOPIC = "download_complete";
inline const std::string DOWNLOAD_ERROR_TOPIC = "download_error";
inline const std::string MAIN_APP = "Velkaro.exe";
inline const std::string USER_AGENT = "MyUpdater/1.0";

// What the parts read; tests shorten the wait and receive the messages themselves.
struct Settings {
    // Written once by set_base_urls before the first request, only read afterwards.
    std::string BASE_URL;
    std::string MANIFEST_URL;
    std::string CHANGELOG_URL;
    std::string BASE_DOWNLOAD_URL;
    // How long each calendar process is waited for after its termination.
    std::chrono::milliseconds terminate_wait{5000};
    // A file of the update that grows past this is refused while it streams, so a server that
    // never ends its answer cannot fill the disk. Far above any file the calendar ships.
    std::uint64_t max_file_bytes = std::uint64_t{1} << 30;
    // How the download thread's messages reach their listeners. Published at once on the sending
    // thread unless the program installs its own (it queues them for the GUI thread).
    std::function<void(const std::string& topic, const topics::Values& values)> post_message = topics::publish;
};
Settings& settings();

// Sets the four URLs of the settings from the update base URL: trailing "/" made exactly one.
void set_base_urls(const std::string& base_url_arg);

// One file found outdated by the update check, in manifest order.
struct OutdatedEntry {
    std::string filename_in_manifest;
    std::int64_t size_bytes = 0;
    std::string remote_hash_val;
};

}  // namespace updater
