#include "main_app.h"

#include <filesystem>

#include "Updater.h"
#include "ascii.h"
#include "message_box.h"
#include "platform/process.h"

namespace updater {
namespace process = platform::process;

std::chrono::milliseconds TERMINATE_WAIT{5000};

namespace {

bool is_main_app(const process::Entry& entry) {
    return entry.image_name && !entry.image_name->empty() && ascii_lower(*entry.image_name) == ascii_lower(MAIN_APP);
}

void stop_one(long pid) {
    try {
        process::terminate(pid);
        process::wait_for_exit(pid, TERMINATE_WAIT);
    } catch (const process::NoSuchProcess&) {
        // It ended by itself: exactly what was wanted.
    } catch (const process::TimeoutExpired&) {
        message_box(MAIN_APP + " tidak berhenti dalam waktu yang ditentukan. Update mungkin gagal jika file "
                               "sedang digunakan.",
                    "Peringatan", wxOK | wxICON_WARNING);
    } catch (const std::exception& e) {
        message_box("Gagal menghentikan " + MAIN_APP + ": " + e.what(), "Error", wxOK | wxICON_ERROR);
    }
}

}  // namespace

void terminate_main_app() {
    std::vector<process::Entry> entries;
    try {
        entries = process::list_processes();
    } catch (const std::exception& e) {
        message_box("Error saat memeriksa proses " + MAIN_APP + ": " + e.what(), "Process Check Error",
                    wxOK | wxICON_ERROR);
        return;
    }
    for (const auto& entry : entries)
        if (is_main_app(entry)) stop_one(entry.pid);
}

void restart_main_app(wxWindow* parent) {
    try {
        if (std::filesystem::exists(MAIN_APP)) {
            process::start_detached({MAIN_APP});
        } else {
            message_box("Aplikasi utama " + MAIN_APP + " tidak ditemukan setelah update.", "Error",
                        wxOK | wxICON_ERROR, parent);
        }
    } catch (const std::exception& e) {
        message_box("Gagal memulai ulang " + MAIN_APP + ": " + e.what(), "Error", wxOK | wxICON_ERROR, parent);
    }
}

}  // namespace updater
