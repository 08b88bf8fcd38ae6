#include "filedater.h"

#include <stdexcept>

#include "build_settings.h"
#include "log.h"
#include "platform/download.h"
#include "platform/fs.h"
#include "platform/http.h"
#include "platform/signature.h"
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
    req.kind = http::Kind::text;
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
    // The stripped text is used for the comparison, the signed message and the version file alike,
    // so a trailing newline in the published file makes no difference.
    return unitext::strip(body);
}

// What the maker signs: the version text as published (white space around it removed), a NUL,
// then the file. A signature of one file under another version text never checks out, so an
// older, validly signed Updater.exe cannot be passed off as a newer one.
std::string signed_message(const std::string& version, const fs::path& file) {
    auto data = platform::fs::read_file(file, settings().max_download_bytes);
    if (!data) throw std::runtime_error("cannot read back " + platform::fs::path_to_utf8(file));
    return version + '\0' + *data;
}

void download_updater(const fs::path& updater_path, const std::string& version, const std::string& signature) {
    platform::download::Options options;
    options.timeout_seconds = settings().timeout_seconds;
    options.max_bytes = settings().max_download_bytes;
    options.kind = http::Kind::file_before_window;
    // No permissions of its own: the new copy keeps those the installed one has (a maker's 700 or
    // a read-only 555 stays so), and one that arrives where none was may be run, as any *.exe.
    options.check = [&](const fs::path& file) {
        platform::signature::verify_ed25519(signed_message(version, file), signature, settings().public_key);
    };
    platform::download::download_file(url_of("Updater.exe"), updater_path, options);
}

void refresh(const fs::path& updater_path, const fs::path& version_file_path) {
    // Read before any request, so an unreadable version file ends the refresh without network
    // traffic.
    std::string local_ver = get_local_updater_version(version_file_path);
    std::string remote_ver = fetch_remote_version();
    if (!is_newer_version(remote_ver, local_ver)) {
        root_log().info("Updater is already up-to-date.");
        return;
    }
    root_log().info("Updating Updater from " + vlog::outside(local_ver) + " to " + vlog::outside(remote_ver));
    // Without a usable key no download could ever be trusted: fetch nothing.
    platform::signature::check_public_key(settings().public_key);
    std::string signature = fetch(url_of("Updater.exe.sig"), MAX_SIGNATURE_BYTES);
    download_updater(updater_path, remote_ver, signature);
    // Must stay last: if an earlier step throws, the old version remains recorded and the next
    // start tries again. Written sooner, a failed download would look up-to-date.
    platform::fs::write_file_atomic(version_file_path, remote_ver);
}

}  // namespace

Settings& settings() {
    // Only the first two members are given here; the timeouts and the size limit keep the defaults
    // declared in the struct.
    static Settings s{build_settings::UPDATE_BASE_URL, build_settings::MAKER_PUBLIC_KEY};
    return s;
}

void check_and_update_updater(const fs::path& updater_path, const fs::path& version_file_path) {
    try {
        refresh(updater_path, version_file_path);
    } catch (const std::exception& e) {
        root_log().warning(std::string("Updater check failed: ") + e.what());
    } catch (...) {
        // Catches thrown values not derived from std::exception, which would otherwise escape to
        // the caller.
        root_log().warning("Updater check failed: unknown error");
    }
}

}  // namespace filedater
