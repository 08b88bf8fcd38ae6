#include "batch.h"

#include "Updater.h"
#include "main_app.h"
#include "platform/thread.h"

namespace updater {

DownloadThread start_batch(std::vector<BatchRecord> files, std::int64_t total_bytes, Report& stop_report,
                           const std::function<void(const std::string&)>& show_status) {
    show_status("Menghentikan aplikasi utama...");
    terminate_main_app(stop_report);
    show_status("Memulai unduhan...");
    auto running = std::make_shared<std::atomic<bool>>(true);
    // The installed copy of a file cut short by the end of the program is never touched.
    platform::thread::start_detached([running, files = std::move(files), total_bytes,
                                      base = settings().BASE_DOWNLOAD_URL]() mutable {
        _download_worker_entry(std::move(files), total_bytes, std::move(base));
        running->store(false);
    });
    return DownloadThread{running};
}

}  // namespace updater
