// The HTTPS client on WinHTTP, with the system's certificate store. WinHTTP runs asynchronously
// so that this thread keeps the time limits and asks the caller whether to cancel while the
// server is silent; every handler runs on the caller's thread. One session serves the program,
// so WinHTTP keeps its connections (and their TLS) for the next request to the same server.
#include <windows.h>
#include <shlwapi.h>
#include <winhttp.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <vector>

#include "../http_bounds.h"
#include "../http_lines.h"
#include "../http_redirects.h"
#include "ca_bundle.h"
#include "platform/http.h"
#include "wide.h"

namespace platform::http {
namespace {

using windows::narrow;
using windows::widen;
using Clock = std::chrono::steady_clock;

// A session, connection or request handle of WinHTTP, closed when it goes out of scope.
struct InternetClose {
    void operator()(HINTERNET h) const { WinHttpCloseHandle(h); }
};
using Internet = std::unique_ptr<void, InternetClose>;

// The program's session, shared by the requests under way: a new one takes its place when the
// idle connections are closed, and the old one closes with the last request that holds it.
class Sessions {
public:
    std::shared_ptr<void> current() {
        std::lock_guard<std::mutex> lock(m_);
        if (!session_) session_ = fresh();
        return session_;
    }
    // A session of a request's own, whose connections no other request shares.
    static std::shared_ptr<void> fresh() {
        // No agent of the session's own: each request sends the one of the settings.
        HINTERNET h = WinHttpOpen(nullptr, WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                                  WINHTTP_NO_PROXY_BYPASS, WINHTTP_FLAG_ASYNC);
        if (!h) return nullptr;
        return std::shared_ptr<void>(h, InternetClose{});
    }
    void renew() {
        std::lock_guard<std::mutex> lock(m_);
        session_.reset();
    }

private:
    std::mutex m_;
    std::shared_ptr<void> session_;
};

// Never destroyed: detached workers may still send while the program ends.
Sessions& sessions() {
    static auto* s = new Sessions;
    return *s;
}

// The bundle of the settings, parsed once for as long as the setting names it.
std::shared_ptr<const windows::CaBundle> bundle_of(const std::string& path) {
    static std::mutex m;
    static auto* kept = new std::pair<std::string, std::shared_ptr<const windows::CaBundle>>;
    std::lock_guard<std::mutex> lock(m);
    if (!kept->second || kept->first != path) *kept = {path, std::make_shared<const windows::CaBundle>(path)};
    return kept->second;
}

// Where the request is going now, after any redirect: its scheme and host.
struct Place {
    bool https = false;
    std::wstring host;
};

// What WinHTTP's callbacks use and report. One operation is under way at a time; `done` says it
// has ended, with `error` 0 or its ERROR_WINHTTP_ code. It holds everything WinHTTP may still
// touch after the transfer has given up on the request (wine finishes an operation under way
// before it closes the handle), and whoever of the two comes last frees it.
struct Completion {
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    DWORD error = 0;
    DWORD bytes = 0;
    bool closed = false;     // no callback comes after the handle's closing
    bool abandoned = false;  // the transfer has ended: the closing callback frees this
    std::shared_ptr<const windows::CaBundle> bundle;
    Place first_place;       // the request's own, for when WinHTTP cannot say where a redirect led
    std::string refusal;     // why the server's certificate was refused by the bundle
    std::wstring headers;
    std::string body;
    std::vector<char> buffer = std::vector<char>(64 * 1024);

    void finish(DWORD err, DWORD n) {
        std::lock_guard<std::mutex> lock(m);
        done = true;
        error = err;
        bytes = n;
        cv.notify_all();
    }
    // The closing callback's and the transfer's end: the later one frees.
    static void release(Completion* c, bool by_closing) {
        std::unique_lock<std::mutex> lock(c->m);
        bool last = by_closing ? c->abandoned : c->closed;
        (by_closing ? c->closed : c->abandoned) = true;
        c->cv.notify_all();
        lock.unlock();
        if (last) delete c;
    }
};

// Empty host when WinHTTP cannot say (wine's does not).
Place current_place(HINTERNET request) {
    DWORD size = 0;
    WinHttpQueryOption(request, WINHTTP_OPTION_URL, nullptr, &size);
    std::wstring url(size / sizeof(wchar_t) + 1, L'\0');
    URL_COMPONENTS parts{};
    parts.dwStructSize = sizeof parts;
    parts.dwHostNameLength = static_cast<DWORD>(-1);
    if (!WinHttpQueryOption(request, WINHTTP_OPTION_URL, url.data(), &size) ||
        !WinHttpCrackUrl(url.c_str(), 0, 0, &parts))
        return {};
    return {parts.nScheme == INTERNET_SCHEME_HTTPS, std::wstring(parts.lpszHostName, parts.dwHostNameLength)};
}

// Runs on WinHTTP's thread once the connection (TLS included) stands, before the request goes
// out: the chain must lead to the bundle's CA. A refusal ends the transfer on its thread.
void check_certificate(HINTERNET request, Completion& c) {
    Place place = current_place(request);
    if (place.host.empty()) place = c.first_place;
    if (!place.https) return;  // plain HTTP: no certificate to check
    PCCERT_CONTEXT cert = nullptr;
    DWORD size = sizeof cert;
    std::string why = "the server sent no certificate";
    if (WinHttpQueryOption(request, WINHTTP_OPTION_SERVER_CERT_CONTEXT, &cert, &size) && cert) {
        why = c.bundle->refusal(cert, place.host);
        CertFreeCertificateContext(cert);
    }
    if (why.empty()) return;
    std::lock_guard<std::mutex> lock(c.m);
    c.refusal = why;
    c.cv.notify_all();
}

void CALLBACK on_status(HINTERNET handle, DWORD_PTR context, DWORD status, LPVOID info, DWORD length) {
    auto* c = reinterpret_cast<Completion*>(context);
    if (!c) return;
    switch (status) {
        case WINHTTP_CALLBACK_STATUS_SENDING_REQUEST:
            if (c->bundle) check_certificate(handle, *c);
            break;
        case WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE:
        case WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE:
            c->finish(0, 0);
            break;
        case WINHTTP_CALLBACK_STATUS_READ_COMPLETE:
            c->finish(0, length);
            break;
        case WINHTTP_CALLBACK_STATUS_REQUEST_ERROR:
            c->finish(static_cast<WINHTTP_ASYNC_RESULT*>(info)->dwError, 0);
            break;
        case WINHTTP_CALLBACK_STATUS_DATA_AVAILABLE:
        case WINHTTP_CALLBACK_STATUS_WRITE_COMPLETE:
            c->finish(0, *static_cast<DWORD*>(info));
            break;
        case WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING:
            Completion::release(c, true);
            break;
        default:
            break;
    }
}

bool is_network_error(DWORD e) {
    switch (e) {
        case ERROR_WINHTTP_NAME_NOT_RESOLVED:
        case ERROR_WINHTTP_CANNOT_CONNECT:
        case ERROR_WINHTTP_TIMEOUT:
        case ERROR_WINHTTP_SECURE_FAILURE:
        case ERROR_WINHTTP_SECURE_INVALID_CA:
        case ERROR_WINHTTP_SECURE_CERT_CN_INVALID:
        case ERROR_WINHTTP_SECURE_CERT_DATE_INVALID:
        case ERROR_WINHTTP_SECURE_INVALID_CERT:
        case ERROR_WINHTTP_SECURE_CERT_REVOKED:
        case ERROR_WINHTTP_SECURE_CERT_REV_FAILED:
        case ERROR_WINHTTP_SECURE_CERT_WRONG_USAGE:
        case ERROR_WINHTTP_SECURE_CHANNEL_ERROR:
        case ERROR_WINHTTP_CLIENT_AUTH_CERT_NEEDED:
            return true;
        default:
            return false;
    }
}

struct Target {
    bool https = false;
    std::wstring host, path;
    INTERNET_PORT port = 0;
};

Target crack(const std::string& url) {
    std::wstring wide = widen(url);
    URL_COMPONENTS parts{};
    parts.dwStructSize = sizeof parts;
    parts.dwHostNameLength = parts.dwUrlPathLength = parts.dwExtraInfoLength = static_cast<DWORD>(-1);
    if (!WinHttpCrackUrl(wide.c_str(), 0, 0, &parts)) throw Error("not a valid URL: " + url);
    if (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS)
        throw Error("not an http or https URL: " + url);
    Target t;
    t.https = parts.nScheme == INTERNET_SCHEME_HTTPS;
    t.host.assign(parts.lpszHostName, parts.dwHostNameLength);
    t.path.assign(parts.lpszUrlPath, parts.dwUrlPathLength);
    t.path.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
    if (t.path.empty()) t.path = L"/";
    t.port = parts.nPort;
    return t;
}

bool names_agent(const Headers& headers) {
    return std::any_of(headers.begin(), headers.end(),
                       [](const auto& h) { return lines::same_name(h.first, "User-Agent"); });
}

// The request's headers, and the User-Agent of the settings unless it names its own.
std::wstring header_block(const Headers& headers) {
    std::string block;
    for (const auto& [k, v] : headers) block += k + ": " + v + "\r\n";
    const std::string& agent = settings().user_agent;
    if (!agent.empty() && !names_agent(headers)) block += "User-Agent: " + agent + "\r\n";
    return widen(block);
}

// The final response's status line and headers, after any redirects WinHTTP followed.
Response read_head(HINTERNET request) {
    DWORD size = 0;
    WinHttpQueryHeaders(request, WINHTTP_QUERY_RAW_HEADERS_CRLF, WINHTTP_HEADER_NAME_BY_INDEX, nullptr, &size,
                        WINHTTP_NO_HEADER_INDEX);
    std::wstring raw(size / sizeof(wchar_t) + 1, L'\0');
    if (!WinHttpQueryHeaders(request, WINHTTP_QUERY_RAW_HEADERS_CRLF, WINHTTP_HEADER_NAME_BY_INDEX, raw.data(),
                             &size, WINHTTP_NO_HEADER_INDEX))
        throw Error("cannot read the response headers: " + windows::last_error_text());
    raw.resize(size / sizeof(wchar_t));
    std::string text = narrow(raw);
    Response response;
    std::size_t at = 0;
    for (bool first = true; at < text.size(); first = false) {
        auto end = text.find("\r\n", at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 2;
        if (first) lines::read_status(line, response);
        else if (!line.empty()) lines::read_header(line, response);
    }
    return response;
}

// A redirect's address, resolved against the address of the request it answers.
std::string resolved(const std::string& base, const std::string& location) {
    const std::wstring wide_base = widen(base), wide_location = widen(location);
    std::wstring out(4096, L'\0');
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto size = static_cast<DWORD>(out.size());
        const HRESULT result = UrlCombineW(wide_base.c_str(), wide_location.c_str(), out.data(), &size, 0);
        if (result == S_OK) return narrow(out.substr(0, size));
        if (result != E_POINTER) break;
        out.assign(size + 1, L'\0');  // `size` is the length it needs
    }
    throw Error("cannot follow the redirect from " + base + " to " + location);
}

// Body bytes handed over at a time: small enough that the progress of a slow upload shows.
constexpr DWORD SEND_PIECE_BYTES = 16 * 1024;

// One request from its start to its last byte, on the caller's thread.
class Transfer {
public:
    Transfer(const Request& req, const StreamHandlers* handlers)
        : req_(req),
          handlers_(handlers),
          start_(Clock::now()),
          deadline_(bounds::end_of(req, start_)),
          progress_(req, start_) {}
    // Closing cancels what is under way; WinHTTP's closing callback may come later.
    ~Transfer() {
        if (!request_) {
            delete c_;  // never handed to WinHTTP
            return;
        }
        WinHttpCloseHandle(request_);
        Completion::release(c_, false);
    }
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    // `next` is set when the answer is a redirect that sends the body again (redirects.h).
    Response run(std::optional<std::string>& next) {
        open();
        send_request();
        require(WinHttpReceiveResponse(request_, nullptr), "waiting for the response");
        await("the response");
        Response response = read_head(request_);
        answered_ = true;
        auto location = response.header("Location");
        if (!redirects::followed_by_transport(req_) && redirects::resends_body(response.status) && location) {
            next = resolved(req_.url, *location);
            return response;
        }
        if (handlers_ && handlers_->on_headers && !handlers_->on_headers(response)) return response;
        read_body(response);
        return response;
    }

private:
    // The body goes in pieces, so that its progress is watched while a slow link takes it.
    void send_request() {
        const wchar_t* headers = c_->headers.empty() ? WINHTTP_NO_ADDITIONAL_HEADERS : c_->headers.c_str();
        const auto size = static_cast<DWORD>(c_->body.size());
        require(WinHttpSendRequest(request_, headers, static_cast<DWORD>(-1L), WINHTTP_NO_REQUEST_DATA, 0, size,
                                   reinterpret_cast<DWORD_PTR>(c_)),
                "sending the request");
        await("the connection");
        while (sent_ < size) {
            const DWORD piece = std::min<DWORD>(SEND_PIECE_BYTES, size - static_cast<DWORD>(sent_));
            require(WinHttpWriteData(request_, c_->body.data() + sent_, piece, nullptr), "sending the body");
            const DWORD taken = await("the body to be taken");
            if (taken == 0) throw Error("the connection took none of the body (" + req_.url + ")");
            sent_ += taken;
        }
    }

    void open() {
        Target target = crack(req_.url);
        c_->headers = header_block(req_.headers);
        c_->body = req_.body;
        const std::string& ca = settings().ca_bundle;
        if (!ca.empty()) {
            try {
                c_->bundle = bundle_of(ca);
            } catch (const std::runtime_error& e) {
                throw NetworkError(e.what(), 0, NetworkError::Kind::other);
            }
            c_->first_place = {target.https, target.host};
        }
        if (Clock::now() >= deadline_) throw timed_out_before();
        session_ = req_.own_connection ? Sessions::fresh() : sessions().current();
        if (!session_) fail("starting an HTTP session");
        connection_.reset(WinHttpConnect(session_.get(), target.host.c_str(), target.port, 0));
        if (!connection_) fail("connecting to " + req_.url);
        std::wstring method = widen(req_.method);
        HINTERNET request = WinHttpOpenRequest(connection_.get(), method.c_str(), target.path.c_str(), nullptr,
                                               WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                               target.https ? WINHTTP_FLAG_SECURE : 0);
        if (!request) fail("opening the request for " + req_.url);
        int wait = static_cast<int>(req_.timeout_seconds * 1000);
        WinHttpSetTimeouts(request, wait, wait, wait, wait);
        set_options(request);
        request_ = request;  // from here on WinHTTP's closing callback shares `c_`
    }

    void set_options(HINTERNET request) {
        auto context = reinterpret_cast<DWORD_PTR>(c_);
        WinHttpSetOption(request, WINHTTP_OPTION_CONTEXT_VALUE, &context, sizeof context);
        // Redirects are followed as by the other systems' client, to any http or https address; a
        // POST's are left to the caller (redirects.h).
        DWORD policy = redirects::followed_by_transport(req_) ? WINHTTP_OPTION_REDIRECT_POLICY_ALWAYS
                                                              : WINHTTP_OPTION_REDIRECT_POLICY_NEVER;
        DWORD hops = redirects::MAX_REDIRECTS;
        WinHttpSetOption(request, WINHTTP_OPTION_REDIRECT_POLICY, &policy, sizeof policy);
        WinHttpSetOption(request, WINHTTP_OPTION_MAX_HTTP_AUTOMATIC_REDIRECTS, &hops, sizeof hops);
        if (req_.own_connection) {
            // Its own session already holds no other request's connection; this one is not kept.
            DWORD disable = WINHTTP_DISABLE_KEEP_ALIVE;
            WinHttpSetOption(request, WINHTTP_OPTION_DISABLE_FEATURE, &disable, sizeof disable);
        }
        if (c_->bundle) {
            // The bundle's CA is unknown to the system: WinHTTP still checks the name and the
            // dates, and the callback checks the chain against the bundle alone.
            DWORD flags = SECURITY_FLAG_IGNORE_UNKNOWN_CA;
            WinHttpSetOption(request, WINHTTP_OPTION_SECURITY_FLAGS, &flags, sizeof flags);
        }
        DWORD wanted = WINHTTP_CALLBACK_FLAG_ALL_COMPLETIONS | WINHTTP_CALLBACK_FLAG_SEND_REQUEST |
                       WINHTTP_CALLBACK_FLAG_HANDLES;
        if (WinHttpSetStatusCallback(request, on_status, wanted, 0) == WINHTTP_INVALID_STATUS_CALLBACK) {
            DWORD error = GetLastError();
            WinHttpCloseHandle(request);  // no callback set: nothing comes back for it
            failure(error, "watching the request");
        }
    }

    // Asks how much has arrived, then takes that much: a read of its own would wait for a full buffer.
    void read_body(Response& response) {
        for (;;) {
            if (is_cancelled()) throw Error("transfer cancelled");
            require(WinHttpQueryDataAvailable(request_, nullptr), "waiting for the body");
            DWORD ready = await("the body");
            if (ready == 0) return check_length(response);
            DWORD size = std::min<DWORD>(ready, static_cast<DWORD>(c_->buffer.size()));
            require(WinHttpReadData(request_, c_->buffer.data(), size, nullptr), "reading the body");
            take(response, await("the body"));
        }
    }

    // WinHTTP ends a body that the server cut short (or sent on past its length) as if it were whole.
    void check_length(const Response& response) const {
        auto length = response.header("Content-Length");
        if (!length || std::to_string(received_) == *length) return;
        unsigned long long announced = 0;
        auto parsed = std::from_chars(length->data(), length->data() + length->size(), announced);
        const bool longer = parsed.ec == std::errc() && received_ > announced;
        throw Error(std::string(longer ? "response body longer than its length: " : "response body cut short: ") +
                    std::to_string(received_) + " of " + *length + " bytes");
    }

    void take(Response& response, DWORD n) {
        received_ += n;
        const char* data = c_->buffer.data();
        if (handlers_) {
            if (handlers_->on_chunk && !handlers_->on_chunk(data, n)) throw Error("transfer stopped by the receiver");
        } else if (req_.max_body_bytes && received_ > req_.max_body_bytes) {
            throw Error("response body larger than " + std::to_string(req_.max_body_bytes) + " bytes");
        } else {
            response.body.append(data, n);
        }
    }

    bool is_cancelled() const { return handlers_ && handlers_->cancelled && handlers_->cancelled(); }

    // `ok` is the answer of the call that starts an operation; its completion comes by callback.
    void require(BOOL ok, const std::string& what) {
        if (!ok) fail(what);
    }

    // Waits for the operation under way, each second asking whether to cancel, within the wait's
    // bound and the whole transfer's. Returns its count of bytes.
    DWORD await(const char* what) {
        auto wait_ends = req_.timeout_seconds > 0 ? Clock::now() + std::chrono::seconds(req_.timeout_seconds)
                                                  : Clock::time_point::max();
        std::unique_lock<std::mutex> lock(c_->m);
        for (;;) {
            if (!c_->refusal.empty()) throw NetworkError(c_->refusal, 0, NetworkError::Kind::other);
            auto now = Clock::now();
            if (now >= deadline_)
                throw timed_out("the transfer took longer than " + seconds_text(deadline_ - start_));
            if (progress_.too_slow(sent_, received_, now)) throw timed_out(progress_.why());
            if (c_->done) break;
            if (now >= wait_ends) throw timed_out("no data for " + std::to_string(req_.timeout_seconds) + " s");
            const auto wake = std::min({wait_ends, deadline_, progress_.answer_due(), now + std::chrono::seconds(1)});
            c_->cv.wait_until(lock, wake);
            if (!c_->done && handlers_ && handlers_->cancelled) {
                lock.unlock();
                bool stop = is_cancelled();
                lock.lock();
                if (stop) throw Error("transfer cancelled");
            }
        }
        c_->done = false;
        if (c_->error) failure(c_->error, std::string("while waiting for ") + what);
        return c_->bytes;
    }

    NetworkError timed_out(const std::string& why) const {
        return NetworkError(bounds::timed_out_text(why, req_.url), ERROR_WINHTTP_TIMEOUT,
                            NetworkError::Kind::timed_out);
    }

    NetworkError timed_out_before() const {
        return NetworkError(bounds::no_time_left_text(req_.url), ERROR_WINHTTP_TIMEOUT, NetworkError::Kind::timed_out);
    }

    static std::string seconds_text(Clock::duration d) {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
        return std::to_string(ms / 1000) + "." + std::to_string(ms % 1000 / 100) + " s";
    }

    [[noreturn]] void fail(const std::string& what) const { failure(GetLastError(), what); }

    [[noreturn]] void failure(DWORD code, const std::string& what) const {
        std::string why = windows::error_text(code) + " (" + what + ", " + req_.url + ")";
        // wine's WinHTTP reports a send that ran out of time by the socket's own code.
        if (code == ERROR_WINHTTP_TIMEOUT || code == WSAETIMEDOUT)
            throw NetworkError("timed out: " + why, static_cast<int>(code), NetworkError::Kind::timed_out);
        // A connection broken before any response is the server's failure to answer, not a
        // broken body.
        bool before_response = !answered_ && (code == ERROR_WINHTTP_CONNECTION_ERROR ||
                                                  code == ERROR_WINHTTP_INVALID_SERVER_RESPONSE);
        if (is_network_error(code) || before_response)
            throw NetworkError(why, static_cast<int>(code), NetworkError::Kind::other);
        throw Error(why);
    }

    const Request& req_;
    const StreamHandlers* handlers_;
    Clock::time_point start_;
    Clock::time_point deadline_;  // of the whole transfer
    bounds::Progress progress_;
    Completion* c_ = new Completion;
    std::shared_ptr<void> session_;
    Internet connection_;
    HINTERNET request_ = nullptr;
    std::size_t sent_ = 0;  // of the request's body
    std::size_t received_ = 0;
    bool answered_ = false;  // the final response's head has arrived
};

Response perform(const Request& request, const StreamHandlers* handlers) {
    return redirects::follow(request, [handlers](const Request& hop, std::optional<std::string>& next) {
        return Transfer(hop, handlers).run(next);
    });
}

}  // namespace

Response send(const Request& request) { return perform(request, nullptr); }

Response stream(const Request& request, const StreamHandlers& handlers) { return perform(request, &handlers); }

void close_idle_connections() { sessions().renew(); }

}  // namespace platform::http
