#pragma once
// The response's status line and header lines as both clients receive them, read one way.
#include <string>

#include "platform/http.h"

namespace platform::http::lines {

// "HTTP/1.1 404 Not Found": the status and the reason phrase into `response`.
void read_status(const std::string& line, Response& response);
// Header names compare without regard to case.
bool same_name(const std::string& a, const std::string& b);
// "Name: value" appended to the response's headers, white space around both trimmed; a line
// without a colon is ignored.
void read_header(const std::string& line, Response& response);

}  // namespace platform::http::lines
