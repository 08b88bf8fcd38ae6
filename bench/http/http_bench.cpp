// The client's HTTPS GET against its floor. The CA bundle is the system's roots and the fake's CA,
// as large as the bundle a production request verifies with.
//   BM_FirstRequest     a request with nothing kept: a new handle parses the bundle, a new
//                       connection makes its TLS handshake
//   BM_RepeatedRequest  the next request: the kept connection, TLS session and CA store
//   BM_FloorWarmHandle  curl_easy_perform alone, again and again on one handle set up once: the
//                       floor of the repeated request
//   BM_FloorNewHandle   a new handle with the same bundle, one curl_easy_perform, its cleanup:
//                       the floor of the first request, which also parses the bundle and shakes hands
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <fstream>
#include <memory>

#include "fake_servers.h"
#include "platform/fs.h"
#include "platform/http.h"
#include "ratios.h"
#include "testkit.h"

namespace {

namespace http = platform::http;

constexpr const char* SYSTEM_ROOTS = "/etc/ssl/certs/ca-certificates.crt";

// The fake and its bundle, for the whole run.
class Fake {
public:
    Fake() : server_(certs_.cert_file().c_str(), certs_.key_file().c_str()) {
        std::ofstream bundle(platform::fs::path_from_utf8(bundle_file()), std::ios::binary);
        bundle << testkit::read_all(platform::fs::path_from_utf8(SYSTEM_ROOTS))
               << testkit::read_all(platform::fs::path_from_utf8(certs_.ca_file()));
        bundle.close();
        http::settings().ca_bundle = bundle_file();
        server_.Get("/hello", [](const httplib::Request&, httplib::Response& res) { res.set_content("hello", "text/plain"); });
        running_ = std::make_unique<testkit::ServerThread>(server_);
    }
    std::string url() const { return running_->url("/hello"); }
    std::string bundle_file() const { return platform::fs::path_to_utf8(dir_ / "bundle.pem"); }

private:
    testkit::TempDir dir_;
    testkit::TestCertificates certs_;
    httplib::SSLServer server_;
    std::unique_ptr<testkit::ServerThread> running_;
};

Fake& fake() {
    static Fake f;
    return f;
}

// As the calendar sends its small requests: a limit per wait, the bound of its kind.
http::Request request() {
    http::Request r;
    r.url = fake().url();
    r.timeout_seconds = 10;
    return r;
}

void expect_hello(benchmark::State& state, const std::string& body) {
    if (body != "hello") state.SkipWithError(("unexpected answer: " + body).c_str());
}

void BM_FirstRequest(benchmark::State& state) {
    const auto req = request();
    for (auto _ : state) {
        state.PauseTiming();
        http::close_idle_connections();
        state.ResumeTiming();
        expect_hello(state, http::send(req).body);
    }
}

void BM_RepeatedRequest(benchmark::State& state) {
    const auto req = request();
    http::send(req);
    for (auto _ : state) expect_hello(state, http::send(req).body);
}

std::size_t keep(char* data, std::size_t size, std::size_t n, void* body) {
    static_cast<std::string*>(body)->append(data, size * n);
    return size * n;
}

// A bare handle for the fake's URL, trusting the client's bundle alone, its body kept in `body`.
CURL* bare_handle(const std::string& url, const std::string& bundle, std::string& body) {
    CURL* c = curl_easy_init();
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_CAINFO, bundle.c_str());
    curl_easy_setopt(c, CURLOPT_CAPATH, nullptr);
    curl_easy_setopt(c, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, keep);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &body);
    return c;
}

void perform_hello(benchmark::State& state, CURL* c, std::string& body) {
    body.clear();
    if (curl_easy_perform(c) != CURLE_OK) state.SkipWithError("the transfer failed");
    expect_hello(state, body);
}

void BM_FloorWarmHandle(benchmark::State& state) {
    std::string body;
    CURL* c = bare_handle(fake().url(), fake().bundle_file(), body);
    curl_easy_perform(c);
    for (auto _ : state) perform_hello(state, c, body);
    curl_easy_cleanup(c);
}

void BM_FloorNewHandle(benchmark::State& state) {
    const std::string url = fake().url(), bundle = fake().bundle_file();
    std::string body;
    for (auto _ : state) {
        CURL* c = bare_handle(url, bundle, body);
        perform_hello(state, c, body);
        curl_easy_cleanup(c);
    }
}

constexpr int REPETITIONS = 7;
BENCHMARK(BM_FirstRequest)->Unit(benchmark::kMicrosecond)->Repetitions(REPETITIONS)->MinTime(0.5);
BENCHMARK(BM_RepeatedRequest)->Unit(benchmark::kMicrosecond)->Repetitions(REPETITIONS)->MinTime(0.5);
BENCHMARK(BM_FloorWarmHandle)->Unit(benchmark::kMicrosecond)->Repetitions(REPETITIONS)->MinTime(0.5);
BENCHMARK(BM_FloorNewHandle)->Unit(benchmark::kMicrosecond)->Repetitions(REPETITIONS)->MinTime(0.5);

}  // namespace

int main(int argc, char** argv) {
    return bench::run_with_ratios(argc, argv,
                                  {{"BM_RepeatedRequest", "BM_FloorWarmHandle"},
                                   {"BM_FirstRequest", "BM_FloorNewHandle"},
                                   {"BM_FirstRequest", "BM_RepeatedRequest"}},
                                  benchmark::kMicrosecond);
}
