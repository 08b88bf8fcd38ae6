#pragma once
// The redirects of a POST as both clients follow them: only those that send its body again.
// A 301, 302 or 303 would have the transport send a GET without the body, and the caller would
// take the answer to that for the answer to its POST; it is the POST's answer instead.
#include <functional>
#include <optional>
#include <string>

#include "platform/http.h"

namespace platform::http::redirects {

// More are taken for a loop.
inline constexpr int MAX_REDIRECTS = 30;

// The transport follows the redirects of this request itself: every one but a POST's.
bool followed_by_transport(const Request& request);

// A POST's redirect with this status sends the body again, to the address it names.
bool resends_body(long status);

// One request to its final response, or to a redirect that resends the body: then `next` is the
// absolute address it names.
using Hop = std::function<Response(const Request& request, std::optional<std::string>& next)>;

// Runs `hop` for the request and again for each address a redirect sends it to.
Response follow(const Request& request, const Hop& hop);

}  // namespace platform::http::redirects
