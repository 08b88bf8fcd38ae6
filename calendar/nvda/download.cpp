// Fetching the speech library. The body goes to a temporary file beside the library and takes its
// place only when the whole body arrived, so a broken download leaves no cut-short library that
// would be refused at every later start without ever being fetched again.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "nvda.h"
#include "platform/fs.h"
#include "platform/http.h"
#include "state.h"

namespace nvda {
namespace {

class TempFile {
public:
    explicit TempFile(std::filesystem::path p) : path_(std::move(p)) {}
    ~TempFile() {
        out_.close();
        if (!kept_) {
            std::error_code ec;
            std::filesystem::remove(path_, ec);
        }
    }
    void open() {
        out_.open(path_, std::ios::binary | std::ios::trunc);
        if (!out_) throw std::runtime_error("cannot open " + path_.string() + " for writing");
    }
    bool write(const char* data, std::size_t n) {
        out_.write(data, static_cast<std::streamsize>(n));
        written_ += n;
        return static_cast<bool>(out_);
    }
    std::size_t written() const { return written_; }
    void keep_as(const std::filesystem::path& target) {
        out_.close();
        if (!out_) throw std::runtime_error("cannot write " + path_.string());
        platform::fs::replace_file(path_, target);
        kept_ = true;
    }

private:
    std::filesystem::path path_;
    std::ofstream out_;
    std::size_t written_ = 0;
    bool kept_ = false;
};

std::size_t announced_length(const platform::http::Response& r) {
    auto len = r.header("Content-Length");
    return len ? std::strtoull(len->c_str(), nullptr, 10) : 0;
}

void fetch_to(const std::string& url, const std::filesystem::path& target, long timeout) {
    TempFile tmp(platform::fs::temp_path_beside(target));
    platform::http::Request req;
    req.url = url;
    req.timeout_seconds = timeout;
    platform::http::StreamHandlers h;
    bool accepted = false;
    bool write_failed = false;
    h.on_headers = [&](const platform::http::Response& r) {
        accepted = r.status >= 200 && r.status <= 299;
        if (accepted) tmp.open();
        return accepted;
    };
    h.on_chunk = [&](const char* data, std::size_t n) { return !(write_failed = !tmp.write(data, n)); };
    platform::http::Response resp;
    try {
        resp = platform::http::stream(req, h);
    } catch (const platform::http::Error&) {
        if (write_failed) throw std::runtime_error("cannot write the library file");
        throw;
    }
    platform::http::check_status(resp, url);
    if (tmp.written() < announced_length(resp))
        throw std::runtime_error("incomplete download: " + std::to_string(tmp.written()) + " of " +
                                 std::to_string(announced_length(resp)) + " bytes");
    tmp.keep_as(target);
}

}  // namespace

bool download_dll() {
    auto& st = detail::state();
    const auto& log = detail::logger();
    log.info(std::string("Attempting to download ") + DLL_FILE + " from " + st.url + "...");
    try {
        fetch_to(st.url, st.dll_path, st.download_timeout_seconds);
    } catch (const std::exception& e) {
        log.error(std::string("Failed to download ") + DLL_FILE + ": " + e.what());
        log.error(std::string("Please manually download '") + DLL_FILE + "' and place it in the application directory.");
        return false;
    }
    log.info(std::string(DLL_FILE) + " downloaded successfully to " + st.dll_path + ".");
    return true;
}

}  // namespace nvda
