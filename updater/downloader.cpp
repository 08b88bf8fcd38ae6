#include "downloader.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>

#include "Updater.h"
#include "ascii.h"
#include "manifest.h"
#include "manifest_path.h"
#include "platform/fs.h"
#include "requests.h"

namespace updater {
namespace http = platform::http;
namespace fs = std::filesystem;

std::int64_t percent_of(std::int64_t downloaded, std::int64_t total) {
    return static_cast<std::int64_t>(static_cast<double>(downloaded) / static_cast<double>(total) * 100.0);
}

std::string base_name(const std::string& path) {
    auto sep = path.find_last_of("/\\");
    return sep == std::string::npos ? path : path.substr(sep + 1);
}

namespace {

void post_message(const std::string& topic, const topics::Values& values) { settings().post_message(topic, values); }

struct Unfinished {
    std::mutex mutex;
    std::set<fs::path> paths;
};

// Never destroyed: a download thread may still run while the program ends.
Unfinished& unfinished() {
    static auto* u = new Unfinished;
    return *u;
}

// Registers a temporary file for as long as its transfer is under way.
class UnfinishedFile {
public:
    explicit UnfinishedFile(fs::path p) : path_(std::move(p)) {
        std::lock_guard<std::mutex> lock(unfinished().mutex);
        unfinished().paths.insert(path_);
    }
    ~UnfinishedFile() {
        std::lock_guard<std::mutex> lock(unfinished().mutex);
        unfinished().paths.erase(path_);
    }
    UnfinishedFile(const UnfinishedFile&) = delete;
    UnfinishedFile& operator=(const UnfinishedFile&) = delete;

private:
    fs::path path_;
};

struct Progress {
    std::int64_t total;
    std::int64_t downloaded = 0;
    void add(std::size_t n) {
        downloaded += static_cast<std::int64_t>(n);
        if (total > 0)
            post_message(UPDATE_PROGRESS_TOPIC, {{"progress_value", percent_of(downloaded, total)}});
    }
};

bool same_digest(const std::string& a, const std::string& b) { return ascii_lower(a) == ascii_lower(b); }

void create_parent_dirs(const std::string& path) {
    auto sep = path.find_last_of("/\\");
    if (sep == std::string::npos || sep == 0) return;
    fs::path dir = path.substr(0, sep);
    if (!fs::exists(dir)) fs::create_directories(dir);
}

// Receives the body into `tmp`, piece by piece; the stream is closed before returning.
void receive_into(const std::string& url, const fs::path& tmp, Progress& progress) {
    std::ofstream out;
    get_streamed(url, [&](const char* data, std::size_t size) {
        if (!out.is_open()) {
            out.open(tmp, std::ios::binary | std::ios::trunc);
            if (!out) throw std::runtime_error("cannot open " + tmp.string() + " for writing");
        }
        for (std::size_t at = 0; at < size; at += DOWNLOAD_CHUNK) {
            std::size_t n = std::min(DOWNLOAD_CHUNK, size - at);
            if (!out.write(data + at, static_cast<std::streamsize>(n)))
                throw std::runtime_error("cannot write " + tmp.string());
            progress.add(n);
        }
    });
    if (!out.is_open()) out.open(tmp, std::ios::binary | std::ios::trunc);  // an empty file
    out.close();
    if (!out) throw std::runtime_error("cannot write " + tmp.string());
}

// The new copy keeps the installed copy's permissions, so an executable stays one.
void put_in_place(const fs::path& tmp, const fs::path& target) {
    std::error_code ec;
    auto perms = fs::status(target, ec).permissions();
    if (!ec && fs::exists(target)) fs::permissions(tmp, perms, ec);
    platform::fs::replace_file(tmp, target);
}

void download_one(const BatchRecord& record, const std::string& base_dl_url, Progress& progress) {
    if (!is_safe_manifest_path(record.path)) throw std::runtime_error(UNSAFE_PATH_REASON);
    const std::string url = base_dl_url + record.path;
    create_parent_dirs(record.path);
    post_message(UPDATE_STATUS_TOPIC, {{"status_message", "Mengunduh " + base_name(record.path) + "..."}});
    const fs::path target = record.path;
    const fs::path tmp = platform::fs::temp_path_beside(target);
    UnfinishedFile registered(tmp);
    try {
        receive_into(url, tmp, progress);
        std::string got = file_hash(tmp.string());
        if (record.digest.empty()) throw std::runtime_error("the manifest gives no digest text for it");
        if (!same_digest(got, record.digest))
            throw std::runtime_error("digest " + got + " does not match the manifest's " + record.digest);
        put_in_place(tmp, target);
    } catch (...) {
        std::error_code ec;
        fs::remove(tmp, ec);
        throw;
    }
}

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

void _download_worker_entry(std::vector<BatchRecord> files_to_download_list, std::int64_t total_overall_size_bytes,
                            std::string base_dl_url) {
    Progress progress{total_overall_size_bytes};
    std::string current_filename_for_error = "unknown file";
    try {
        for (const auto& record : files_to_download_list) {
            current_filename_for_error = base_name(record.path);
            download_one(record, base_dl_url, progress);
        }
        if (total_overall_size_bytes > 0) post_message(UPDATE_PROGRESS_TOPIC, {{"progress_value", std::int64_t{100}}});
        post_message(DOWNLOAD_COMPLETE_TOPIC, {});
    } catch (...) {
        post_message(DOWNLOAD_ERROR_TOPIC, {{"error_message", failure_text(current_filename_for_error)}});
    }
}

void discard_unfinished_downloads() {
    std::lock_guard<std::mutex> lock(unfinished().mutex);
    for (const auto& p : unfinished().paths) {
        std::error_code ec;
        fs::remove(p, ec);
    }
}

}  // namespace updater
