#include "requests.h"

#include "Updater.h"
#include "ascii.h"

namespace updater {
namespace http = platform::http;
namespace {

// `prefix` must be given in lower case, since only `s` is converted. An `s` shorter than the
// prefix simply compares unequal.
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
    req.kind = http::Kind::text;
    // Each request opens and closes its own connection: Updater keeps nothing between requests.
    req.own_connection = true;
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
    // Returning false ends the transfer once the headers are in, so a size can be learned without
    // fetching the file.
    handlers.on_headers = [](const http::Response&) { return false; };
    auto response = http::stream(request_for(url), handlers);
    http::check_status(response, url);
    return response;
}

http::Response download(const std::string& url, const std::filesystem::path& target,
                        platform::download::Options options) {
    const http::Request req = request_for(url);
    options.headers.insert(options.headers.end(), req.headers.begin(), req.headers.end());
    options.own_connection = req.own_connection;
    return platform::download::download_file(req.url, target, options);
}

}  // namespace updater
