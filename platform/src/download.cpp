#include "platform/download.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "platform/fs.h"

namespace platform::download {
namespace fs = std::filesystem;
namespace {

// The announced length; nullopt when none is given. A value that is no decimal number of bytes
// cannot be held against the body, so the answer is refused.
std::optional<std::uint64_t> announced_length(const http::Response& r) {
    auto text = r.header("Content-Length");
    if (!text) return std::nullopt;
    // The empty text needs its own test, since all_of is true for an empty range.
    if (text->empty() || !std::all_of(text->begin(), text->end(), [](unsigned char c) { return std::isdigit(c); }))
        throw SizeError("the Content-Length \"" + *text + "\" is no number of bytes");
    std::uint64_t n = 0;
    for (char c : *text) {
        const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
        // Tested before multiplying, as unsigned overflow would wrap silently. After
        // 1844674407370955161 a digit 5 still fits (exactly the maximum), while 6 lowers the
        // quotient to ...160 and is refused.
        if (n > (std::numeric_limits<std::uint64_t>::max() - digit) / 10)
            throw SizeError("the Content-Length " + *text + " is out of range");
        n = n * 10 + digit;
    }
    return n;
}

std::string too_large(std::uint64_t bound) {
    return "the download is larger than " + std::to_string(bound) + " bytes";
}

// One transfer: the status decides whether the temporary file is made, the pieces go to it.
class Receiver {
public:
    Receiver(const fs::path& target, const Options& options) : tmp_(target), options_(options) {
        if (options_.permissions) tmp_.set_permissions(*options_.permissions);
    }

    bool accept(const http::Response& r) {
        // False ends the transfer without a body or a temporary file; check_status in
        // download_file then throws for the same range.
        if (r.status < 200 || r.status > 299) return false;
        announced_ = announced_length(r);
        if (announced_ && options_.max_bytes && *announced_ > options_.max_bytes)
            throw SizeError(too_large(options_.max_bytes) + " (Content-Length " + std::to_string(*announced_) + ")");
        tmp_.open();
        return true;
    }

    void receive(const char* data, std::size_t size) {
        for (std::size_t at = 0; at < size; at += PIECE_BYTES) {
            const std::size_t n = std::min(PIECE_BYTES, size - at);
            // Checked before each write, so the file never grows past the bound even when no
            // length was announced; a max_bytes of 0 means no bound.
            if (options_.max_bytes && tmp_.size() + n > options_.max_bytes) throw SizeError(too_large(options_.max_bytes));
            tmp_.write(data + at, n);
            if (options_.on_progress) options_.on_progress(n);
        }
    }

    void finish() {
        if (announced_ && tmp_.size() != *announced_)
            throw SizeError("incomplete download: " + std::to_string(tmp_.size()) + " of " +
                            std::to_string(*announced_) + " bytes");
        tmp_.finish();
        if (options_.check) options_.check(tmp_.path());
        tmp_.commit();
    }

private:
    platform::fs::TempFile tmp_;
    const Options& options_;
    std::optional<std::uint64_t> announced_;
};

}  // namespace

http::Response download_file(const std::string& url, const fs::path& target, const Options& options) {
    http::Request req;
    req.url = url;
    req.headers = options.headers;
    req.timeout_seconds = options.timeout_seconds;
    req.kind = options.kind;
    req.own_connection = options.own_connection;
    Receiver receiver(target, options);
    bool cancelled = false;
    http::StreamHandlers handlers;
    handlers.on_headers = [&](const http::Response& r) { return receiver.accept(r); };
    handlers.on_chunk = [&](const char* data, std::size_t size) {
        receiver.receive(data, size);
        return true;
    };
    if (options.cancelled) handlers.cancelled = [&] { return cancelled = options.cancelled(); };
    http::Response response;
    try {
        response = http::stream(req, handlers);
    } catch (const http::Error&) {
        if (cancelled) throw Cancelled();
        throw;
    }
    http::check_status(response, url);
    receiver.finish();
    return response;
}

}  // namespace platform::download
