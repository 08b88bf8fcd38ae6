#pragma once
// Starting a download batch: the calendar is stopped, then the download thread starts.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "downloader.h"
#include "report.h"

namespace updater {

// The download thread of a batch; only whether it still runs is asked of it.
struct DownloadThread {
    std::shared_ptr<std::atomic<bool>> running;
    bool is_alive() const { return running && running->load(); }
};

// Stops the calendar (its problems go to `stop_report`), then starts the batch's thread with
// settings().BASE_DOWNLOAD_URL and returns it. `show_status` hears each phase first, on the
// calling thread. The thread is detached: ending the program does not wait for the transfer.
DownloadThread start_batch(std::vector<BatchRecord> files, std::int64_t total_bytes, Report& stop_report,
                           const std::function<void(const std::string&)>& show_status);

}  // namespace updater
