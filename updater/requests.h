#pragma once
// Updater's requests: every one carries its User-Agent, goes over a connection of its own and sets
// no limit per wait of its own; the HTTPS client's bounds of each kind still end a transfer that
// would never end (a manifest, a changelog or a size request as small texts, a file by its
// progress).
#include <filesystem>
#include <string>

#include "platform/download.h"
#include "platform/http.h"

namespace updater {

// GET with the whole body; a final status outside 200-299 throws platform::http::StatusError.
platform::http::Response get(const std::string& url);

// GET that reads only the status and headers; the body is never read.
platform::http::Response get_headers(const std::string& url);

// GET whose body becomes `target` whole or not at all (platform::download::download_file, which
// says what it throws); `options` gets the User-Agent added to its headers.
platform::http::Response download(const std::string& url, const std::filesystem::path& target,
                                  platform::download::Options options);

}  // namespace updater
