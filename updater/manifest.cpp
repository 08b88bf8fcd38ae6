#include "manifest.h"

#include <iostream>

#include "Updater.h"
#include "message_box.h"
#include "requests.h"

namespace updater {
namespace http = platform::http;
namespace {

struct Box {
    std::string text;
    std::string caption;
};

// The box for a failure of the manifest request, first matching kind first.
Box manifest_failure_box(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const http::StatusError& e) {
        if (e.status == 404) return {"Error 404: Manifest tidak ditemukan di " + MANIFEST_URL, "File Tidak Ditemukan"};
        return {"HTTP error saat memuat manifest: " + std::to_string(e.status) + " - " + e.reason, "HTTP Error"};
    } catch (const http::NetworkError& e) {
        return {std::string("Network error when loading manifest: ") + e.what() +
                    "\nPlease check your internet connection.",
                "Network Error"};
    } catch (const nlohmann::json::parse_error& e) {
        // The reader names line and column; the offset tells where in a one-line document.
        std::size_t offset = e.byte > 0 ? e.byte - 1 : 0;
        return {std::string("Error decoding manifest file: ") + e.what() + " (char " + std::to_string(offset) + ")",
                "Manifest Error"};
    } catch (const std::exception& e) {
        return {std::string("Terjadi kesalahan saat memuat manifest: ") + e.what(), "Error"};
    }
}

std::int64_t parse_content_length(const std::string& value) {
    std::size_t used = 0;
    long long n = 0;
    try {
        n = std::stoll(value, &used, 10);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used == 0 || used != value.size() || n < 0)
        throw std::runtime_error("invalid Content-Length value: '" + value + "'");
    return n;
}

std::int64_t remote_size_of(const std::string& url) {
    auto response = get_headers(url);
    auto length = response.header("Content-Length");
    if (!length) {
        std::cout << "Peringatan: Header Content-Length tidak ditemukan untuk " << url
                  << ". Diasumsikan ukuran 0." << std::endl;
        return 0;
    }
    return parse_content_length(*length);
}

}  // namespace

nlohmann::ordered_json load_remote_manifest() {
    try {
        auto response = get(MANIFEST_URL);
        return nlohmann::ordered_json::parse(response.body);
    } catch (const std::exception&) {
        Box box = manifest_failure_box(std::current_exception());
        message_box(box.text, box.caption, wxOK | wxICON_ERROR);
    }
    throw ExitRequest{1};
}

std::int64_t get_remote_file_size(const std::string& filename_from_manifest) {
    const std::string url = BASE_DOWNLOAD_URL + filename_from_manifest;
    const std::string lead = " saat mengambil ukuran untuk " + filename_from_manifest + " dari " + url + ": ";
    try {
        return remote_size_of(url);
    } catch (const http::StatusError& e) {
        std::cout << "HTTPError" << lead << e.status << " - " << e.reason << std::endl;
        throw;
    } catch (const http::NetworkError& e) {
        std::cout << "URLError" << lead << e.what() << std::endl;
        throw;
    } catch (const std::exception& e) {
        std::cout << "Kesalahan umum" << lead << e.what() << std::endl;
        throw;
    }
}

}  // namespace updater
