#include "requests.h"

#include <exception>

#include "Updater.h"
#include "ascii.h"

namespace updater {
namespace http = platform::http;
namespace {

bool starts_with_nocase(const std::string& s, const std::string& prefix) {
    return ascii_lower(s.substr(0, prefix.size())) == prefix;
}

// The transport would guess a scheme for an address without one; such an address is refused
// before anything is sent.
http::Request request_for(const std::string& url) {
    if (!starts_with_nocase(url, "http://") && !starts_with_nocase(url, "https://"))
        throw http::Error("unknown url type: '" + url + "'");
    http::Request req;
    req.url = url;
    req.headers = {{"User-Agent", USER_AGENT}};
    req.timeout_seconds = 0;
    return req;
}

}  // namespace

http::Response get(const std::string& url) {
    auto response = http::send(request_for(url));
    http::check_status(response, url);
    return response;
}

http::Response get_headers(const std::string& url) {
    http::StreamHandlers handlers;
    handlers.on_headers = [](const http::Response&) { return false; };
    auto response = http::stream(request_for(url), handlers);
    http::check_status(response, url);
    return response;
}

void get_streamed(const std::string& url, const std::function<void(const char*, std::size_t)>& on_chunk) {
    bool accepted = false;
    std::exception_ptr receiver_failure;
    http::StreamHandlers handlers;
    handlers.on_headers = [&](const http::Response& r) {
        accepted = r.status >= 200 && r.status <= 299;
        return accepted;
    };
    // Failures must not unwind through the transport's C callbacks: they are carried out here.
    handlers.on_chunk = [&](const char* data, std::size_t size) {
        try {
            on_chunk(data, size);
            return true;
        } catch (...) {
            receiver_failure = std::current_exception();
            return false;
        }
    };
    http::Request req = request_for(url);
    req.max_body_bytes = 0;  // the body goes to disk piece by piece, whatever its size
    http::Response response;
    try {
        response = http::stream(req, handlers);
    } catch (...) {
        if (receiver_failure) std::rethrow_exception(receiver_failure);
        throw;
    }
    if (!accepted) http::check_status(response, url);
}

}  // namespace updater
