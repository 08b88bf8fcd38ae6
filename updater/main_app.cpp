#include "main_app.h"

#include <filesystem>

#include "Updater.h"
#include "ascii.h"
#include "platform/fs.h"
#include "platform/process.h"

namespace updater {
namespace process = platform::process;
namespace {

// image_name may hold no value; such a process is passed over, since nothing shows it to be the
// application.
bool is_main_app(const process::Entry& entry) {
    return entry.image_name && !entry.image_name->empty() && ascii_lower(*entry.image_name) == ascii_lower(MAIN_APP);
}

void stop_one(long pid, Report& report) {
    try {
        process::terminate(pid);
        // Termination may only have been requested at this point, and a process keeps its files in
        // use until it is gone, so the wait comes before any replacement.
        process::wait_for_exit(pid, settings().terminate_wait);
    } catch (const process::NoSuchProcess&) {
        // It ended by itself: exactly what was wanted.
    } catch (const process::TimeoutExpired&) {
        report.notify({Event::stop_timed_out,
                       MAIN_APP + " tidak berhenti dalam waktu yang ditentukan. Update mungkin gagal jika file "
                                  "sedang digunakan.",
                       "Peringatan", Severity::warning});
    } catch (const std::exception& e) {
        report.notify({Event::stop_failed, "Gagal menghentikan " + MAIN_APP + ": " + e.what(), "Error",
                       Severity::error});
    }
}

}  // namespace

void terminate_main_app(Report& report) {
    std::vector<process::Entry> entries;
    try {
        entries = process::list_processes();
    } catch (const std::exception& e) {
        report.notify({Event::process_check_failed, "Error saat memeriksa proses " + MAIN_APP + ": " + e.what(),
                       "Process Check Error", Severity::error});
        // Without a list there is nothing to match, and the caller goes on as if no process had
        // been found.
        return;
    }
    // The waits add up on the calling thread: with the default of 5000 ms, two processes that do
    // not end take about ten seconds. A process started after the list was taken is not seen.
    for (const auto& entry : entries)
        if (is_main_app(entry)) stop_one(entry.pid, report);
}

void restart_main_app(Report& report) {
    try {
        if (std::filesystem::exists(platform::fs::path_from_utf8(MAIN_APP))) {
            process::start_detached({MAIN_APP});
        } else {
            report.notify({Event::restart_missing, "Aplikasi utama " + MAIN_APP + " tidak ditemukan setelah update.",
                           "Error", Severity::error});
        }
    } catch (const std::exception& e) {
        report.notify({Event::restart_failed, "Gagal memulai ulang " + MAIN_APP + ": " + e.what(), "Error",
                       Severity::error});
    }
}

}  // namespace updater
