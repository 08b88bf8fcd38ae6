#pragma once
// The download batch: the thread that fetches the chosen files and reports through topics.
#include <cstdint>
#include <string>
#include <vector>

namespace updater {

struct BatchRecord {
    std::string path;  // as the manifest names it: the tail of the address and the local path
    std::int64_t size = 0;
    std::string digest;
};

// The overall percentage after `downloaded` of `total` bytes: the quotient first, then times 100,
// truncated. May exceed 100 when more bytes arrive than were announced.
std::int64_t percent_of(std::int64_t downloaded, std::int64_t total);

// The base name of a manifest path: what follows the last "/" or "\".
std::string base_name(const std::string& path);

// Body of the download thread. Sends exactly one of DOWNLOAD_COMPLETE_TOPIC and
// DOWNLOAD_ERROR_TOPIC, last, each through settings().post_message. An installed file is replaced only by content that arrived whole
// and matches its digest.
void _download_worker_entry(std::vector<BatchRecord> files_to_download_list, std::int64_t total_overall_size_bytes,
                            std::string base_dl_url);

// Removes the temporary files of transfers still under way, so ending the program mid-file
// leaves nothing beside the installed copies (which such a transfer never touches).
void discard_unfinished_downloads();

}  // namespace updater
