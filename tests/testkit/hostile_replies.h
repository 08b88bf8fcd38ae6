#pragma once
// Answers of a hostile or broken download server, for any fake route:
//
//     server.Get("/file", [](const httplib::Request&, httplib::Response& res) { testkit::endless_body(res); });
#include <httplib.h>

#include <chrono>
#include <cstdint>

namespace testkit {

// Status 200 and a chunked body that never ends: it runs until the client goes away.
void endless_body(httplib::Response& res);

// Status 200 announcing `length` bytes (far more than any bound), of which a few arrive before
// the connection breaks off.
void huge_length(httplib::Response& res, std::uint64_t length = std::uint64_t{1} << 40);

// Status 200 and a chunked body of one byte every `every`, without end: no single wait runs long,
// only the whole transfer does.
void dripping_body(httplib::Response& res, std::chrono::milliseconds every = std::chrono::milliseconds(100));

}  // namespace testkit
