#include "filedater.h"

#include <fstream>
#include <stdexcept>
#include <system_error>

#include "build_settings.h"
#include "log.h"
#include "platform/fs.h"
#include "platform/http.h"
#include "unitext.h"

namespace filedater {
namespace fs = std::filesystem;
namespace http = platform::http;

namespace {

constexpr std::size_t MAX_VERSION_BYTES = 64 * 1024;
constexpr std::size_t MAX_SIGNATURE_BYTES = 1024;

const vlog::Logger& root_log() { return vlog::get("root"); }

std::string url_of(const std::string& name) { return settings().update_base_url + name; }

http::Request request_for(const std::string& url, std::size_t max_bytes) {
    http::Request req;
    req.url = url;
    req.timeout_seconds = settings().timeout_seconds;
    req.max_body_bytes = max_bytes;
    return req;
}

std::string fetch(const std::string& url, std::size_t max_bytes) {
    http::Response res = http::send(request_for(url, max_bytes));
    http::check_status(res, url);
    return res.body;
}

std::string fetch_remote_version() {
    std::string body = fetch(url_of("Updater.version"), MAX_VERSION_BYTES);
    if (!unitext::is_valid_utf8(body))
        throw std::runtime_error("the published version text is not valid UTF-8");
    return unitext::strip(body);
}

// The download's file in the program folder; removed unless it has been put in place.
class TempFile {
public:
    explicit TempFile(fs::path p) : path_(std::move(p)) {}
    ~TempFile() {
        std::error_code ec;
        if (!path_.empty()) fs::remove(path_, ec);
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    const fs::path& path() const { return path_; }
    void release() { path_.clear(); }

private:
    fs::path path_;
};

void download_to(const std::string& url, const fs::path& target) {
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("cannot create " + target.string());
    bool write_failed = false;
    std::size_t received = 0;
    const std::size_t limit = settings().max_download_bytes;
    http::StreamHandlers handlers;
    handlers.on_headers = [](const http::Response& r) { return r.status >= 200 && r.status <= 299; };
    handlers.on_chunk = [&](const char* data, std::size_t size) {
        received += size;
        if (received > limit)
            throw std::runtime_error("the download is larger than " + std::to_string(limit) + " bytes");
        write_failed = !out.write(data, static_cast<std::streamsize>(size));
        return !write_failed;
    };
    http::Response res;
    try {
        res = http::stream(request_for(url, limit), handlers);
    } catch (const http::Error&) {
        if (write_failed) throw std::runtime_error("cannot write " + target.string());
        throw;
    }
    http::check_status(res, url);
    out.close();
    if (!out) throw std::runtime_error("cannot write " + target.string());
}

void verify_download(const fs::path& file, const std::string& signature) {
    auto data = platform::fs::read_file(file, settings().max_download_bytes);
    if (!data) throw std::runtime_error("cannot read back " + file.string());
    verify_signature(*data, signature, settings().public_key);
}

void install(const fs::path& downloaded, const fs::path& updater_path) {
    std::error_code ec;
    fs::permissions(downloaded,
                    fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                        fs::perms::others_read | fs::perms::others_exec,
                    ec);
    if (ec) throw std::runtime_error("cannot mark " + downloaded.string() + " executable: " + ec.message());
    platform::fs::replace_file(downloaded, updater_path);
}

void refresh(const fs::path& updater_path, const fs::path& version_file_path) {
    std::string local_ver = get_local_updater_version(version_file_path);
    std::string remote_ver = fetch_remote_version();
    if (!is_newer_version(remote_ver, local_ver)) {
        root_log().info("Updater is already up-to-date.");
        return;
    }
    root_log().info("Updating Updater from " + vlog::outside(local_ver) + " to " + vlog::outside(remote_ver));
    // Without a usable key no download could ever be trusted: fetch nothing.
    check_public_key(settings().public_key);
    std::string signature = fetch(url_of("Updater.exe.sig"), MAX_SIGNATURE_BYTES);
    TempFile download(platform::fs::temp_path_beside(updater_path));
    download_to(url_of("Updater.exe"), download.path());
    verify_download(download.path(), signature);
    install(download.path(), updater_path);
    download.release();
    platform::fs::write_file_atomic(version_file_path, remote_ver);
}

}  // namespace

Settings& settings() {
    static Settings s{build_settings::UPDATE_BASE_URL, build_settings::MAKER_PUBLIC_KEY};
    return s;
}

void check_and_update_updater(const fs::path& updater_path, const fs::path& version_file_path) {
    try {
        refresh(updater_path, version_file_path);
    } catch (const std::exception& e) {
        root_log().warning(std::string("Updater check failed: ") + e.what());
    } catch (...) {
        root_log().warning("Updater check failed: unknown error");
    }
}

}  // namespace filedater
