#include "fake_servers.h"

#include <chrono>
#include <cstddef>
#include <stdexcept>

#include "platform/http.h"

namespace testkit {

namespace {
bool serves_tls(httplib::Server& server) {
#ifdef CPPHTTPLIB_OPENSSL_SUPPORT
    return dynamic_cast<httplib::SSLServer*>(&server) != nullptr;
#else
    (void)server;
    return false;
#endif
}
}  // namespace

void answer_promptly(httplib::Server& server) {
    constexpr std::size_t REQUESTS_PER_CONNECTION = 1000000;
    server.set_tcp_nodelay(true);
    server.set_keep_alive_max_count(REQUESTS_PER_CONNECTION);
}

ServerThread::ServerThread(httplib::Server& server) : server_(server), tls_(serves_tls(server)) {
    answer_promptly(server_);
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("fake server: cannot bind 127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // stop() only acts on a running server: wait until the accept loop runs.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!server_.is_running() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

ServerThread::~ServerThread() {
    // The client keeps its connections for later requests, and a stopping server waits for the
    // idle ones to time out.
    platform::http::close_idle_connections();
    server_.stop();
    if (thread_.joinable()) thread_.join();
}

std::string ServerThread::url(const std::string& path) const {
    return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + path;
}

#ifdef CPPHTTPLIB_OPENSSL_SUPPORT
FixtureServer::FixtureServer()
    : certs_(std::make_unique<TestCertificates>()),
      server_(std::make_unique<httplib::SSLServer>(certs_->cert_file().c_str(), certs_->key_file().c_str())) {}
#else
FixtureServer::FixtureServer() : server_(std::make_unique<httplib::Server>()) {}
#endif
FixtureServer::~FixtureServer() = default;

}  // namespace testkit
