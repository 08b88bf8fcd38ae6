#pragma once
// HTTPS client shared by both programs. Redirects are followed (a POST's only where its body is
// sent again, 307 and 308; any other status is its answer) and the server's certificate is
// always verified. Failures come back as three kinds: StatusError (the caller's status check),
// NetworkError (unreachable, name, connection, TLS, time-out) and Error (anything else, such as
// a body cut short or too large).
// Connections, TLS sessions and the parsed CA store are kept between requests, so a request to a
// server already reached costs one round trip; every request is still sent to the server anew.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace platform::http {

using Headers = std::vector<std::pair<std::string, std::string>>;

// What a request is for. Each kind has a bound of its own (Bounds), on top of the caller's limit
// per wait, so that every transfer ends in bounded time, also one from a server that sends a byte
// now and then and never finishes.
enum class Kind {
    text,        // a small answer read whole: a version text, a signature, a manifest, a changelog,
                 // the headers of a size request
    submission,  // a POST sent while the user waits, with its answer (the feedback)
    year_data,   // one source of a year's events
    file,        // a file streamed to disk that its user follows and can cancel: Updater's files
    file_before_window,  // a file fetched at start-up, before any window: the speech library,
                         // Updater.exe
};

// A bound on the whole transfer, from the connection to the last body byte, or on its progress:
// a transfer that moves fewer than `min_bytes_per_second` x `window_seconds` body bytes (sent or
// received) within any `window_seconds` (the first counted from its start) is cut, so a slow link
// that keeps moving still finishes while one that drips ends. With `answer_seconds`, the progress
// bounds the request's body alone: once it has gone out, the answer must have come within
// `answer_seconds`. Any part 0: not bounded that way.
struct Bound {
    long total_seconds = 0;
    std::uint64_t min_bytes_per_second = 0;
    long window_seconds = 0;
    long answer_seconds = 0;
};

struct Bounds {
    Bound text{10};
    // A large body on a slow uplink is sent while it keeps moving; the answer then comes within
    // the wait the user is told of, the feedback's time-out of 15 s.
    Bound submission{0, 1024, 15, 15};
    Bound year_data{30};
    Bound file{0, 1024, 15};
    // Nothing is shown or heard until it ends: a link that trickles just above the rate must not
    // hold the window back for hours.
    Bound file_before_window{30, 1024, 15};
    // All the requests of one year load on the GUI thread together: one wait of the holiday
    // data's requests (see Deadline).
    long blocking_year_load_seconds = 10;

    const Bound& of(Kind kind) const;
};
// The bounds both programs are built with.
inline constexpr Bounds BOUNDS{};

struct Request {
    std::string url;
    std::string method = "GET";  // "GET" or "POST"
    Headers headers;             // sent as given
    std::string body;            // POST body
    // One bound for the connection and for each wait for data, not the whole transfer; 0 = none.
    // A wait that runs out is a NetworkError whose timed_out() is true.
    long timeout_seconds = 0;
    // Gives the bound on the whole transfer or on its progress (settings().bounds). A transfer
    // that passes it is a NetworkError whose timed_out() is true.
    Kind kind = Kind::text;
    // Sent over a connection of its own, closed after it: never one kept from an earlier request
    // (over which a transport would send it again when the server had closed it meanwhile), and
    // never kept for a later one.
    bool own_connection = false;
    // A body read whole (send) larger than this is a failure (Error), not a memory exhaustion.
    // A stream has no such bound: its receiver decides.
    std::size_t max_body_bytes = 16u * 1024u * 1024u;
};

struct Response {
    long status = 0;
    std::string reason;  // reason phrase of the final response ("OK", "Not Found")
    Headers headers;     // of the final response, in order
    std::string body;
    // Case-insensitive header look-up; the first match.
    std::optional<std::string> header(const std::string& name) const;
};

class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class NetworkError : public Error {
public:
    enum class Kind { other, timed_out };
    // A code of libcurl's: 28 is its time-out.
    NetworkError(const std::string& what, int curl_code)
        : NetworkError(what, curl_code, curl_code == 28 ? Kind::timed_out : Kind::other) {}
    NetworkError(const std::string& what, int transport_code, Kind k) : Error(what), code(transport_code), kind(k) {}
    // The transport's own code: libcurl's (6/7 unreachable, 28 time-out, 35/60 TLS) or WinHTTP's
    // (ERROR_WINHTTP_...).
    int code;
    Kind kind;
    bool timed_out() const { return kind == Kind::timed_out; }
};

class StatusError : public Error {
public:
    StatusError(long s, std::string r, std::string url)
        : Error(std::to_string(s) + " " + r + " for url: " + url), status(s), reason(std::move(r)) {}
    long status;
    std::string reason;
};

// Sends the request and reads the whole body. Throws NetworkError or Error; never checks the
// status (see raise_for_status).
Response send(const Request& request);

// Throws StatusError when the status lies outside [lo, hi].
void check_status(const Response& response, const std::string& url, long lo = 200, long hi = 299);
// The usual check: a status from 400 to 599 is a failure.
void raise_for_status(const Response& response, const std::string& url);

// Streaming: `on_headers` sees the final response's status and headers before any body byte and
// may answer false to stop there (no body is read). `on_chunk` receives the body piece by piece
// and may answer false to abort (an Error). `cancelled` is asked often while data moves and about
// once a second while none does; true ends the transfer (an Error), also while the server is
// silent. Returns the response without its body. An exception thrown by a handler ends the
// transfer and reaches the caller as it was thrown.
struct StreamHandlers {
    std::function<bool(const Response&)> on_headers;
    std::function<bool(const char* data, std::size_t size)> on_chunk;
    std::function<bool()> cancelled = {};
};
Response stream(const Request& request, const StreamHandlers& handlers);

// While it lives, every request that this thread sends ends within `limit` of its making at the
// latest (a NetworkError whose timed_out() is true), whatever its own bounds allow: for an
// operation of several requests that must not hold its thread longer than that in all. A request
// made after that moment fails at once. Of nested ones the earliest end holds.
class Deadline {
public:
    explicit Deadline(std::chrono::seconds limit);
    ~Deadline();
    Deadline(const Deadline&) = delete;
    Deadline& operator=(const Deadline&) = delete;

private:
    std::optional<std::chrono::steady_clock::time_point> previous_;
};

// Closes the connections kept open for later requests; requests under way keep theirs. A fake
// server in a test waits for its idle connections when it stops, so tests call this first.
void close_idle_connections();

// Set once at start-up (the user agent) or by tests (the CA bundle, shorter bounds), before any
// request that should use them is sent; every request reads them.
struct Settings {
    // CA bundle used to verify servers; empty = the system's trusted roots. The build's
    // VELKARO_CA_BUNDLE by default. It alone decides: the system's roots are not consulted.
    std::string ca_bundle;
    // Sent with every request that names no User-Agent of its own; empty: none.
    std::string user_agent;
    Bounds bounds = BOUNDS;
};
Settings& settings();

}  // namespace platform::http
