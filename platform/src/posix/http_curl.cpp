// The HTTPS client on libcurl. Handles are kept in a pool between requests: each keeps its open
// connections and the CA store it parsed (libcurl's CA cache), and one share object gives all of
// them the TLS sessions and name look-ups.
#include "platform/http.h"

#include <curl/curl.h>
#include <sys/socket.h>

#include <array>
#include <chrono>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "../http_bounds.h"
#include "../http_lines.h"
#include "../http_redirects.h"

namespace platform::http {
namespace {

// The send buffer of a connection opened for a request with a body. Left to the kernel it grows to
// megabytes at once, and a body would seem sent long before the server has it: the bound of the
// upload's progress and the wait for its answer would measure the buffer, not the link.
constexpr int BODY_SEND_BUFFER_BYTES = 128 * 1024;

// How long a handle keeps the CA store it parsed: a bundle that changes on disk (a system update)
// is read again after this.
constexpr long CA_STORE_KEPT_SECONDS = 3600;

void global_init() {
    // curl's global set-up must be done once before use; call_once makes threads that send at the
    // same time wait for it.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Chooses the exception type in finish: these codes mean the server could not be reached or did
// not answer and become NetworkError, the rest a plain Error.
bool is_network_code(CURLcode c) {
    switch (c) {
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_CONNECT:
        case CURLE_OPERATION_TIMEDOUT:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SEND_ERROR:
        case CURLE_GOT_NOTHING:
            return true;
        default:
            return false;
    }
}

// State of one transfer, shared with curl's callbacks.
struct Transfer {
    Transfer(const Request& request, const StreamHandlers* h, bounds::Clock::time_point start)
        : handlers(h), max_body(h ? 0 : request.max_body_bytes), progress(request, start) {}

    const StreamHandlers* handlers = nullptr;
    Response response;
    bool headers_done = false;
    bool stopped_by_headers = false;
    bool aborted_by_chunk = false;
    bool too_large = false;
    std::size_t received = 0;
    std::size_t max_body = 0;
    // Each wait for data is bounded: the transfer ends when nothing moved for this long.
    std::chrono::milliseconds idle_limit{0};
    std::chrono::steady_clock::time_point last_activity = std::chrono::steady_clock::now();
    curl_off_t last_down = 0, last_up = 0;
    bool idle_timeout = false;
    bounds::Progress progress;
    bool too_slow = false;
    bool cancelled = false;
    // Redirects that the transport does not follow itself (a POST's): one that sends the body
    // again is passed over here, and its address followed by the caller.
    bool redirects_left_to_us = false;
    bool resend = false;
    // A failure thrown by a handler; carried past curl (C code) and thrown again afterwards.
    std::exception_ptr handler_error;

    void touch() { last_activity = std::chrono::steady_clock::now(); }

    void on_status_line(const std::string& line) {
        // One transfer can bring several responses, such as a 100 or a redirect before the final
        // one; starting afresh keeps the headers of an earlier one out of the result.
        response = Response{};
        headers_done = false;
        lines::read_status(line, response);
    }

    bool is_redirect() const {
        const long s = response.status;
        const bool redirect = s == 301 || s == 302 || s == 303 || s == 307 || s == 308;
        return redirect && response.header("Location").has_value();
    }

    bool is_interim() const {
        if (response.status >= 100 && response.status < 200) return true;
        if (!redirects_left_to_us) return is_redirect();
        return is_redirect() && redirects::resends_body(response.status);
    }

    // Returns false to stop the transfer.
    bool on_header_end() {
        if (is_interim()) {
            resend = redirects_left_to_us && response.status >= 300;
            return true;
        }
        headers_done = true;
        if (handlers && handlers->on_headers && !handlers->on_headers(response)) {
            stopped_by_headers = true;
            return false;
        }
        return true;
    }
};

size_t header_line(Transfer* t, const std::string& line) {
    if (line.rfind("HTTP/", 0) == 0) {
        t->on_status_line(line);
    } else if (line == "\r\n" || line == "\n") {
        // The blank line closes a header block. Returning fewer bytes than received makes curl
        // abort the transfer.
        if (!t->on_header_end()) return 0;
    } else {
        lines::read_header(line, t->response);
    }
    return line.size();
}

size_t body_piece(Transfer* t, char* data, size_t len) {
    if (t->resend) return len;  // the redirect's own body
    t->received += len;
    if (t->max_body && t->received > t->max_body) {
        t->too_large = true;
        return 0;
    }
    if (t->handlers && t->handlers->on_chunk) {
        if (!t->handlers->on_chunk(data, len)) {
            t->aborted_by_chunk = true;
            return 0;
        }
    } else {
        t->response.body.append(data, len);
    }
    return len;
}

// Runs a callback step; an exception stops the transfer instead of crossing curl's C frames.
template <class F>
size_t guarded(Transfer* t, F step) {
    try {
        return step();
    } catch (...) {
        // Zero is a short count to curl, so the transfer stops; finish() throws the stored
        // exception again.
        t->handler_error = std::current_exception();
        return 0;
    }
}

size_t header_cb(char* data, size_t size, size_t n, void* user) {
    auto* t = static_cast<Transfer*>(user);
    // Header bytes count as activity here; body bytes are noticed by progress_cb through its
    // download counter.
    t->touch();
    return guarded(t, [&] { return header_line(t, std::string(data, size * n)); });
}

size_t body_cb(char* data, size_t size, size_t n, void* user) {
    auto* t = static_cast<Transfer*>(user);
    return guarded(t, [&] { return body_piece(t, data, size * n); });
}

bool is_cancelled(Transfer* t) {
    if (!t->handlers || !t->handlers->cancelled) return false;
    // guarded also returns 0 when the handler throws, which looks like "not cancelled"; the next
    // line therefore tests handler_error as well.
    t->cancelled = guarded(t, [&] { return static_cast<size_t>(t->handlers->cancelled()); }) != 0;
    return t->cancelled || t->handler_error;
}

// curl calls this often while data moves and about once a second while it does not.
int progress_cb(void* user, curl_off_t, curl_off_t down, curl_off_t, curl_off_t up) {
    auto* t = static_cast<Transfer*>(user);
    if (is_cancelled(t)) return 1;
    if (t->progress.too_slow(static_cast<std::uint64_t>(up), static_cast<std::uint64_t>(down),
                             std::chrono::steady_clock::now())) {
        t->too_slow = true;
        return 1;
    }
    if (down != t->last_down || up != t->last_up) {
        t->last_down = down;
        t->last_up = up;
        t->touch();
        return 0;
    }
    if (t->idle_limit.count() > 0 && std::chrono::steady_clock::now() - t->last_activity > t->idle_limit) {
        t->idle_timeout = true;
        return 1;
    }
    return 0;
}

// curl calls this once the connection stands (TLS included), before the request goes out: the
// wait for the answer starts here, so a slow connection does not shorten it.
int connected_cb(void* user, char*, char*, int, int) {
    static_cast<Transfer*>(user)->touch();
    return CURL_PREREQFUNC_OK;
}

int bound_send_buffer(void*, curl_socket_t socket, curlsocktype purpose) {
    if (purpose == CURLSOCKTYPE_IPCXN)
        setsockopt(socket, SOL_SOCKET, SO_SNDBUF, &BODY_SEND_BUFFER_BYTES, sizeof BODY_SEND_BUFFER_BYTES);
    return CURL_SOCKOPT_OK;
}

struct SlistDeleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
using HeaderList = std::unique_ptr<curl_slist, SlistDeleter>;

// The handles kept between requests, and the share object of their TLS sessions and name look-ups.
// Never destroyed: detached workers may still send while the program ends.
class Pool {
public:
    Pool() : share_(curl_share_init()) {
        if (!share_) return;
        curl_share_setopt(share_, CURLSHOPT_LOCKFUNC, lock);
        curl_share_setopt(share_, CURLSHOPT_UNLOCKFUNC, unlock);
        curl_share_setopt(share_, CURLSHOPT_USERDATA, this);
        curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
        curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    }

    // The handle used last (its connections and CA store the warmest), or a new one.
    CURL* take() {
        CURL* c = nullptr;
        {
            std::lock_guard<std::mutex> lock(m_);
            if (!idle_.empty()) {
                c = idle_.back();
                idle_.pop_back();
            }
        }
        if (!c) c = curl_easy_init();
        if (c && share_) curl_easy_setopt(c, CURLOPT_SHARE, share_);
        return c;
    }

    // Reset, the handle forgets the finished request's options and keeps its connections.
    void give_back(CURL* c) {
        curl_easy_reset(c);
        {
            std::lock_guard<std::mutex> lock(m_);
            if (idle_.size() < MAX_IDLE) return idle_.push_back(c);
        }
        curl_easy_cleanup(c);
    }

    void close_idle() {
        std::vector<CURL*> closing;
        {
            std::lock_guard<std::mutex> lock(m_);
            closing.swap(idle_);
        }
        for (CURL* c : closing) curl_easy_cleanup(c);
    }

private:
    // More requests than this at once are rare (the GUI thread and a few workers).
    static constexpr std::size_t MAX_IDLE = 4;

    static void lock(CURL*, curl_lock_data data, curl_lock_access, void* self) {
        static_cast<Pool*>(self)->locks_.at(static_cast<std::size_t>(data)).lock();
    }
    static void unlock(CURL*, curl_lock_data data, void* self) {
        static_cast<Pool*>(self)->locks_.at(static_cast<std::size_t>(data)).unlock();
    }

    CURLSH* share_;
    std::array<std::mutex, CURL_LOCK_DATA_LAST> locks_;
    std::mutex m_;
    std::vector<CURL*> idle_;
};

Pool& pool() {
    static Pool* p = [] {
        global_init();
        return new Pool;
    }();
    return *p;
}

// A handle of the pool for one request, given back when the request ends.
class Handle {
public:
    Handle() : c_(pool().take()) {
        if (!c_) throw Error("cannot start an HTTP transfer");
    }
    ~Handle() { pool().give_back(c_); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    CURL* get() const { return c_; }

private:
    CURL* c_;
};

void set_security(CURL* c) {
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    const std::string& ca = settings().ca_bundle;
    if (!ca.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, ca.c_str());
    // The bundle alone decides. Debian's libcurl adds the folder /etc/ssl/certs by default, and a
    // store read from a folder too is parsed again for every connection: libcurl keeps a store
    // between connections only when it comes from one file.
    curl_easy_setopt(c, CURLOPT_CAPATH, nullptr);
    curl_easy_setopt(c, CURLOPT_CA_CACHE_TIMEOUT, CA_STORE_KEPT_SECONDS);
}

// The progress callback bounds each wait and asks whether the transfer is cancelled.
void set_progress_watch(CURL* c, Transfer& t) {
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, progress_cb);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &t);
    curl_easy_setopt(c, CURLOPT_PREREQFUNCTION, connected_cb);
    curl_easy_setopt(c, CURLOPT_PREREQDATA, &t);
}

// The whole transfer ends by `end` (curl's own time-out); the progress callback keeps the rest.
void set_time_limit(CURL* c, const Request& req, Transfer& t, bounds::Clock::time_point end) {
    if (end != bounds::Clock::time_point::max()) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - bounds::Clock::now()).count();
        if (left <= 0) throw NetworkError(bounds::no_time_left_text(req.url), CURLE_OPERATION_TIMEDOUT);
        curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(left));
    }
    if (req.timeout_seconds > 0) {
        curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, req.timeout_seconds);
        t.idle_limit = std::chrono::seconds(req.timeout_seconds);
    }
    if (req.timeout_seconds > 0 || t.progress.watched() || (t.handlers && t.handlers->cancelled))
        set_progress_watch(c, t);
}

void set_request(CURL* c, const Request& req, HeaderList& list) {
    for (const auto& [k, v] : req.headers) {
        std::string h = k + ": " + v;
        list.reset(curl_slist_append(list.release(), h.c_str()));
    }
    curl_easy_setopt(c, CURLOPT_URL, req.url.c_str());
    // A User-Agent among the request's own headers replaces this one.
    const std::string& agent = settings().user_agent;
    if (!agent.empty()) curl_easy_setopt(c, CURLOPT_USERAGENT, agent.c_str());
    // HTTP/1.1 keeps the reason phrase that status failures report (HTTP/2 has none).
    curl_easy_setopt(c, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    if (redirects::followed_by_transport(req)) {
        curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(c, CURLOPT_MAXREDIRS, static_cast<long>(redirects::MAX_REDIRECTS));
    }
    if (req.own_connection) {
        curl_easy_setopt(c, CURLOPT_FRESH_CONNECT, 1L);
        curl_easy_setopt(c, CURLOPT_FORBID_REUSE, 1L);
    }
    if (list) curl_easy_setopt(c, CURLOPT_HTTPHEADER, list.get());
    if (!req.body.empty()) curl_easy_setopt(c, CURLOPT_SOCKOPTFUNCTION, bound_send_buffer);
    if (req.method == "POST") {
        curl_easy_setopt(c, CURLOPT_POST, 1L);
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, req.body.data());
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(req.body.size()));
    }
}

void set_receivers(CURL* c, Transfer& t) {
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, header_cb);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, body_cb);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
}

// Turns the end of a transfer into the response or the failure of its kind.
Response finish(CURLcode rc, const char* errbuf, const Request& req, Transfer& t) {
    if (t.handler_error) std::rethrow_exception(t.handler_error);
    if (t.idle_timeout)
        throw NetworkError(bounds::timed_out_text("no data for " + std::to_string(req.timeout_seconds) + " s", req.url),
                           CURLE_OPERATION_TIMEDOUT);
    if (t.too_slow) throw NetworkError(bounds::timed_out_text(t.progress.why(), req.url), CURLE_OPERATION_TIMEDOUT);
    if (t.cancelled) throw Error("transfer cancelled");
    if (t.stopped_by_headers) return t.response;
    if (rc == CURLE_OK && !t.headers_done && !t.resend) t.on_header_end();
    if (t.too_large) throw Error("response body larger than " + std::to_string(req.max_body_bytes) + " bytes");
    if (t.aborted_by_chunk) throw Error("transfer stopped by the receiver");
    if (rc != CURLE_OK) {
        std::string why = errbuf[0] ? errbuf : curl_easy_strerror(rc);
        if (rc == CURLE_OPERATION_TIMEDOUT) why = "timed out: " + why;
        // A connection broken before any response is the server's failure to answer, not a
        // broken body.
        bool before_response = rc == CURLE_RECV_ERROR && t.response.status == 0;
        if (is_network_code(rc) || before_response) throw NetworkError(why, static_cast<int>(rc));
        throw Error(why);
    }
    return t.response;
}

// Where a redirect that resends the body leads: curl resolves its address against the request's.
std::optional<std::string> resend_address(CURL* c, const Transfer& t) {
    char* url = nullptr;
    if (!t.resend || curl_easy_getinfo(c, CURLINFO_REDIRECT_URL, &url) != CURLE_OK || !url) return std::nullopt;
    return std::string(url);
}

Response perform(const Request& req, const StreamHandlers* handlers, std::optional<std::string>& next) {
    const auto start = bounds::Clock::now();
    Transfer t(req, handlers, start);
    t.redirects_left_to_us = !redirects::followed_by_transport(req);
    Handle handle;
    CURL* c = handle.get();
    char errbuf[CURL_ERROR_SIZE] = {0};
    HeaderList list;
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errbuf);
    set_request(c, req, list);
    set_security(c);
    set_time_limit(c, req, t, bounds::end_of(req, start));
    set_receivers(c, t);
    t.touch();
    CURLcode rc = curl_easy_perform(c);
    Response response = finish(rc, errbuf, req, t);
    next = resend_address(c, t);
    return response;
}

Response perform(const Request& request, const StreamHandlers* handlers) {
    return redirects::follow(request, [handlers](const Request& hop, std::optional<std::string>& next) {
        return perform(hop, handlers, next);
    });
}

}  // namespace

Response send(const Request& request) { return perform(request, nullptr); }

Response stream(const Request& request, const StreamHandlers& handlers) { return perform(request, &handlers); }

void close_idle_connections() { pool().close_idle(); }

}  // namespace platform::http
