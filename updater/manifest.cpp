/*
 * Fetches and parses the manifest and asks the server for the sizes of the files it lists. The two
 * requests treat failure differently: load_remote_manifest turns it into one notice and an empty
 * result, while get_remote_file_size prints a line and lets the exception continue to its caller.
 * A missing or oversized length is no failure and counts as size 0.
 */
#include "manifest.h"

#include <algorithm>
#include <cctype>
#include <iostream>

#include "Updater.h"
#include "requests.h"
#include "sizes.h"

namespace updater {
namespace http = platform::http;
namespace {

Notice manifest_notice(std::string text, std::string caption) {
    return {Event::manifest_failed, std::move(text), std::move(caption), Severity::error};
}

// The notice for a failure of the manifest request, first matching kind first.
Notice manifest_failure(const std::exception_ptr& failure) {
    // Rethrowing the stored exception lets its type choose the notice. The std::exception handler
    // has to stay last, or it would take the kinds listed before it.
    try {
        std::rethrow_exception(failure);
    } catch (const http::StatusError& e) {
        if (e.status == 404)
            return manifest_notice("Error 404: Manifest tidak ditemukan di " + settings().MANIFEST_URL,
                                   "File Tidak Ditemukan");
        return manifest_notice("HTTP error saat memuat manifest: " + std::to_string(e.status) + " - " + e.reason,
                               "HTTP Error");
    } catch (const http::NetworkError& e) {
        return manifest_notice(std::string("Network error when loading manifest: ") + e.what() +
                                   "\nPlease check your internet connection.",
                               "Network Error");
    } catch (const ManifestSyntaxError& e) {
        return manifest_notice(std::string("Error decoding manifest file: ") + e.what(), "Manifest Error");
    } catch (const std::exception& e) {
        return manifest_notice(std::string("Terjadi kesalahan saat memuat manifest: ") + e.what(), "Error");
    }
}

// Thrown only by the depth guard in parse_manifest. It does not derive from std::exception, so the
// handlers for the JSON library's own errors cannot catch it.
struct TooDeep {};

// Separates two cases: text that is not purely digits, such as "-5" or "12a" or an empty value,
// throws, while a valid number beyond MAX_KNOWN_SIZE returns nothing.
std::optional<std::int64_t> known_length(const std::string& value) {
    if (value.empty() || !std::all_of(value.begin(), value.end(), [](unsigned char c) { return std::isdigit(c); }))
        throw std::runtime_error("invalid Content-Length value: '" + value + "'");
    // Any length of more digits than the bound has is beyond it, and would not fit a number.
    if (value.size() > std::to_string(MAX_KNOWN_SIZE).size()) return std::nullopt;
    std::int64_t n = std::stoll(value);
    // A value with as many digits as the bound can still exceed it: were the bound 500, "999"
    // would pass the digit count and stop here.
    if (n > MAX_KNOWN_SIZE) return std::nullopt;
    return n;
}

std::int64_t remote_size_of(const std::string& url) {
    auto response = get_headers(url);
    auto length = response.header("Content-Length");
    if (!length) {
        std::cout << "Peringatan: Header Content-Length tidak ditemukan untuk " << url
                  << ". Diasumsikan ukuran 0." << std::endl;
        // With 0 the file can still be offered, but it adds nothing to the batch total from which
        // the percentage is computed.
        return 0;
    }
    // An invalid length throws from here and reaches the general handler of get_remote_file_size.
    auto n = known_length(*length);
    if (!n) {
        std::cout << "Peringatan: Content-Length " << *length << " untuk " << url
                  << " melampaui batas. Diasumsikan ukuran 0." << std::endl;
        return 0;
    }
    return *n;
}

}  // namespace

nlohmann::ordered_json parse_manifest(const std::string& body) {
    // The parser walks without recursion; refusing depth while it reads keeps every later walk
    // of the value (its destruction included) shallow.
    auto depth_guard = [](int depth, nlohmann::ordered_json::parse_event_t event, nlohmann::ordered_json&) {
        using E = nlohmann::ordered_json::parse_event_t;
        // The outermost value starts at depth 0, so with a limit of 256 the levels at depths 0 to
        // 255 are accepted and the 257th nested object or array is refused as it opens.
        if ((event == E::object_start || event == E::array_start) && depth >= MAX_MANIFEST_DEPTH) throw TooDeep{};
        // Returning false would make the parser drop the value from the result.
        return true;
    };
    try {
        return nlohmann::ordered_json::parse(body, depth_guard);
    } catch (const TooDeep&) {
        throw ManifestSyntaxError("JSON nested deeper than " + std::to_string(MAX_MANIFEST_DEPTH) + " levels");
    } catch (const nlohmann::json::parse_error& e) {
        // The reader names line and column; the offset tells where in a one-line document.
        std::size_t offset = e.byte > 0 ? e.byte - 1 : 0;
        // The parser counts bytes from 1 and the message from 0, so byte 17 is reported as char
        // 16; a count of 0 stays 0 instead of wrapping around.
        throw ManifestSyntaxError(std::string(e.what()) + " (char " + std::to_string(offset) + ")");
    } catch (const nlohmann::json::exception& e) {
        // A number beyond what the reader holds ("1e999"): the document cannot be decoded either.
        throw ManifestSyntaxError(e.what());
    }
}

std::optional<nlohmann::ordered_json> load_remote_manifest(Report& report) {
    try {
        auto response = get(settings().MANIFEST_URL);
        return parse_manifest(response.body);
    } catch (const std::exception&) {
        // std::current_exception is valid here because the handler is still active; the notice
        // returns before the caller receives the empty result.
        report.notify(manifest_failure(std::current_exception()));
    }
    return std::nullopt;
}

// A number, null or object gives an empty string rather than an exception, and download_one later
// refuses an empty digest.
std::string digest_text(const nlohmann::ordered_json& value) {
    return value.is_string() ? value.get<std::string>() : std::string();
}

std::int64_t get_remote_file_size(const std::string& filename_from_manifest) {
    // The base already ends in exactly one "/", so the key is appended without a separator.
    const std::string url = settings().BASE_DOWNLOAD_URL + filename_from_manifest;
    const std::string lead = " saat mengambil ukuran untuk " + filename_from_manifest + " dari " + url + ": ";
    try {
        return remote_size_of(url);
    } catch (const http::StatusError& e) {
        std::cout << "HTTPError" << lead << e.status << " - " << e.reason << std::endl;
        // The bare throw keeps the original exception type, so the caller can still tell a status
        // error from a network error.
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
