#pragma once
// Downloading a file whole or not at all. The body streams into a temporary file beside the
// target (platform::fs::TempFile), is checked there, and only then takes the target's name: a
// failure at any point, or the end of the program, never leaves a cut-short or unchecked file
// under the target's name, and a failed download leaves nothing behind.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/http.h"

namespace platform::download {

// Bytes written and reported to `on_progress` at a time, at most.
inline constexpr std::size_t PIECE_BYTES = 8192;

struct Options {
    http::Headers headers;             // sent as given
    long timeout_seconds = 0;          // the connection and each wait for data; 0 = none
    // The transfer's bound besides: by its progress (a file), and in all for one fetched before
    // any window is shown.
    http::Kind kind = http::Kind::file;
    std::uint64_t max_bytes = 0;       // a body larger than this is refused; 0 = no bound
    bool own_connection = false;       // as http::Request's
    // Called after each piece (at most PIECE_BYTES) is written, with the piece's size.
    std::function<void(std::size_t piece)> on_progress;
    // Asked while the transfer runs (also while the server is silent); true ends it (Cancelled).
    std::function<bool()> cancelled;
    // Run on the finished, closed temporary file before it takes the target's name (a digest, a
    // signature); throws to refuse it. Its exception reaches the caller unchanged.
    std::function<void(const std::filesystem::path& temp_file)> check;
    // Permissions of the new file; none = those of the file it replaces, or for a new file those
    // its kind needs (platform::fs::TempFile::set_permissions).
    std::optional<std::filesystem::perms> permissions;
};

// The body did not match what the answer announced, or grew past the bound.
class SizeError : public http::Error {
public:
    using http::Error::Error;
};

// The caller's `cancelled` answered true.
class Cancelled : public http::Error {
public:
    Cancelled() : http::Error("the download was cancelled") {}
};

// GETs `url` into `target`. The temporary file is created only once the final status lies in
// 200-299; any other status is an http::StatusError with nothing written. A Content-Length above
// max_bytes is refused before any body byte is read; a body that differs from its Content-Length
// is a SizeError. Transport failures are http::NetworkError (a time limit reached: timed_out()),
// others http::Error or the exception of the caller's callbacks. Returns the final response
// (status and headers, no body) once the file is in place.
http::Response download_file(const std::string& url, const std::filesystem::path& target, const Options& options);

}  // namespace platform::download
