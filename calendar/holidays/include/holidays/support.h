#pragma once
// What the fetches and the assembly share: the module's logger, spoken texts and requests.
#include <string>

#include "log.h"

namespace holidays {

const vlog::Logger& logger();

// Speaks the current translation of `text`, with "{lang_val}" filled when given.
void speak_translated(const std::string& text, const std::string& lang_val = "");

// GET with the module's time-out and size cap; a status from 400 to 599 is a failure. Throws
// platform::http::Error.
std::string fetch_body(const std::string& url);

// A text as one path segment of a URL: anything but unreserved characters percent-encoded.
std::string path_segment(const std::string& text);

}  // namespace holidays
