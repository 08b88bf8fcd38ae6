#pragma once
// Updater's requests: every one carries its User-Agent and sets no time limit of its own.
#include <functional>
#include <string>

#include "platform/http.h"

namespace updater {

// GET with the whole body; a final status outside 200-299 throws platform::http::StatusError.
platform::http::Response get(const std::string& url);

// GET that reads only the status and headers; the body is never read.
platform::http::Response get_headers(const std::string& url);

// GET whose body goes to `on_chunk` piece by piece, only after a status in 200-299 (otherwise
// StatusError, with nothing handed over). A failure thrown by `on_chunk` ends the transfer and
// reaches the caller unchanged.
void get_streamed(const std::string& url, const std::function<void(const char*, std::size_t)>& on_chunk);

}  // namespace updater
