#include "downloader.h"

#include <filesystem>
#include <stdexcept>

#include "Updater.h"
#include "ascii.h"
#include "manifest.h"
#include "manifest_path.h"
#include "platform/fs.h"
#include "requests.h"

namespace updater {
namespace http = platform::http;
namespace fs = std::filesystem;

// `total` must not be zero; Progress::add checks that first. Because the quotient is taken first
// and the result truncated, 1 of 3 gives 33, and 29 of 100 gives 28, as 0.29 * 100.0 falls just
// below 29.
std::int64_t percent_of(std::int64_t downloaded, std::int64_t total) {
    return static_cast<std::int64_t>(static_cast<double>(downloaded) / static_cast<double>(total) * 100.0);
}

// "data\maps/a.bin" gives "a.bin"; a path that ends in a separator gives an empty name.
std::string base_name(const std::string& path) {
    auto sep = path.find_last_of("/\\");
    return sep == std::string::npos ? path : path.substr(sep + 1);
}

namespace {

void post_message(const std::string& topic, const topics::Values& values) { settings().post_message(topic, values); }

struct Progress {
    std::int64_t total;
    std::int64_t downloaded = 0;
    void add(std::size_t n) {
        downloaded += static_cast<std::int64_t>(n);
        // The total is 0 when the server announced no usable sizes; no percentage is sent then,
        // which also avoids a division by zero.
        if (total > 0)
            post_message(UPDATE_PROGRESS_TOPIC, {{"progress_value", percent_of(downloaded, total)}});
    }
};

// file_hash returns lower-case digits, while the manifest may write them in upper case.
bool same_digest(const std::string& a, const std::string& b) { return ascii_lower(a) == ascii_lower(b); }

void create_parent_dirs(const std::string& path) {
    auto sep = path.find_last_of("/\\");
    if (sep == std::string::npos || sep == 0) return;
    fs::path dir = platform::fs::path_from_utf8(path.substr(0, sep));
    if (!fs::exists(dir)) fs::create_directories(dir);
}

void download_one(const BatchRecord& record, const std::string& base_dl_url, Progress& progress) {
    if (!is_safe_manifest_path(record.path)) throw std::runtime_error(UNSAFE_PATH_REASON);
    const std::string url = base_dl_url + record.path;
    create_parent_dirs(record.path);
    post_message(UPDATE_STATUS_TOPIC, {{"status_message", "Mengunduh " + base_name(record.path) + "..."}});
    platform::download::Options options;
    options.max_bytes = settings().max_file_bytes;
    options.on_progress = [&](std::size_t piece) { progress.add(piece); };
    options.check = [&](const fs::path& tmp) {
        if (record.digest.empty()) throw std::runtime_error("the manifest gives no digest text for it");
        std::string got = file_hash(tmp);
        if (!same_digest(got, record.digest))
            throw std::runtime_error("digest " + got + " does not match the manifest's " + record.digest);
    };
    // No permissions given: the new copy keeps the installed copy's, so an executable stays one,
    // and a program that arrives where none was before (Velkaro.exe) can be started.
    download(url, platform::fs::path_from_utf8(record.path), options);
}

// Call it only from inside a catch block: the bare throw raises the exception being handled again
// so that its type can pick the wording, and with none active it ends the program.
std::string failure_text(const std::string& name) {
    try {
        throw;
    } catch (const http::StatusError& e) {
        return "HTTP error saat mengunduh " + name + " (" + std::to_string(e.status) + "): " + e.reason;
    } catch (const http::NetworkError& e) {
        return "Network error saat mengunduh " + name + ": " + e.what();
    } catch (const std::exception& e) {
        return "Error saat mengunduh " + name + ": " + e.what();
    } catch (...) {
        return "Error saat mengunduh " + name + ": unknown failure";
    }
}

}  // namespace

// Takes its arguments by value because the detached thread may outlive whoever started it. The
// first failure ends the batch: if the second of three files fails, the first stays replaced and
// the third is not requested.
void _download_worker_entry(std::vector<BatchRecord> files_to_download_list, std::int64_t total_overall_size_bytes,
                            std::string base_dl_url) {
    Progress progress{total_overall_size_bytes};
    std::string current_filename_for_error = "unknown file";
    try {
        for (const auto& record : files_to_download_list) {
            current_filename_for_error = base_name(record.path);
            download_one(record, base_dl_url, progress);
        }
        // Truncation, or fewer bytes than announced, can leave the last percentage below 100.
        if (total_overall_size_bytes > 0) post_message(UPDATE_PROGRESS_TOPIC, {{"progress_value", std::int64_t{100}}});
        post_message(DOWNLOAD_COMPLETE_TOPIC, {});
    } catch (...) {
        post_message(DOWNLOAD_ERROR_TOPIC, {{"error_message", failure_text(current_filename_for_error)}});
    }
}

void discard_unfinished_downloads() { platform::fs::remove_unfinished_temp_files(); }

}  // namespace updater
