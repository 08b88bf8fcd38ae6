#pragma once
// Fake servers on 127.0.0.1 for tests: cpp-httplib servers on a thread of their own at a free
// port, and a CA with a server certificate made fresh by the test for HTTPS.
// The Windows test programs have no TLS of their own (no OpenSSL for MinGW): there the fakes
// speak plain HTTP, and the WinHTTP client's TLS path is tested against the Linux build's fake
// servers run beside its tests (tests/http_winhttp).
//
//     httplib::Server http;                              // or, for HTTPS:
//     testkit::TestCertificates certs;                   //   platform::http now trusts this CA
//     httplib::SSLServer https(certs.cert_file().c_str(), certs.key_file().c_str());
//     https.Get("/x", [](const httplib::Request&, httplib::Response& res) { res.set_content("hi", "text/plain"); });
//     testkit::ServerThread running(https);
//     platform::http::send({running.url("/x")});         // "https://127.0.0.1:PORT/x"
#include <httplib.h>

#include <memory>
#include <string>
#include <thread>

#include "platform/fs.h"
#include "testkit.h"

namespace testkit {

#ifdef CPPHTTPLIB_OPENSSL_SUPPORT
inline constexpr bool IN_PROCESS_TLS = true;
#else
inline constexpr bool IN_PROCESS_TLS = false;
#endif
// Why a case that needs a TLS server of its own does not run where IN_PROCESS_TLS is false.
inline constexpr const char* NO_IN_PROCESS_TLS =
    "no TLS server in this test program (the WinHTTP TLS path is tested by test_http_winhttp)";

#ifdef CPPHTTPLIB_OPENSSL_SUPPORT
// The CAs' keys, which sign every certificate. EC keys are quick to make; wine's certificate
// checks now and then refuse an EC signature, so the fakes for Windows sign with RSA.
enum class CertificateKeys { ec, rsa };

// A CA and a server certificate for 127.0.0.1 and localhost, signed by it, as PEM files in a
// folder of their own. While the object lives, platform::http trusts this CA instead of the
// system's roots; the destructor restores the previous setting.
class TestCertificates {
public:
    explicit TestCertificates(CertificateKeys keys = CertificateKeys::ec);
    ~TestCertificates();
    TestCertificates(const TestCertificates&) = delete;
    TestCertificates& operator=(const TestCertificates&) = delete;

    std::string ca_file() const { return platform::fs::path_to_utf8(dir_ / "ca.pem"); }
    std::string cert_file() const { return platform::fs::path_to_utf8(dir_ / "server.pem"); }
    std::string key_file() const { return platform::fs::path_to_utf8(dir_ / "server-key.pem"); }
    // A second, unrelated CA and a server certificate signed by it: a server the client must refuse.
    std::string foreign_cert_file() const { return platform::fs::path_to_utf8(dir_ / "foreign.pem"); }
    std::string foreign_key_file() const { return platform::fs::path_to_utf8(dir_ / "foreign-key.pem"); }
    // A server certificate of this CA for another host ("elsewhere.invalid") only.
    std::string other_host_cert_file() const { return platform::fs::path_to_utf8(dir_ / "other-host.pem"); }
    std::string other_host_key_file() const { return platform::fs::path_to_utf8(dir_ / "other-host-key.pem"); }

private:
    TempDir dir_;
    std::string previous_ca_;
};
#endif

// Makes `server` answer as a production server does: each write leaves at once (TCP_NODELAY;
// without it the body of an answer waits about 40 ms for the client's delayed acknowledgement of
// the head) and a kept connection serves a whole test or bench run, not five requests. It acts on
// the listening socket, whose options the connections it accepts inherit, so call it before the
// server binds. ServerThread does.
void answer_promptly(httplib::Server& server);

// Serves `server` (httplib::Server or httplib::SSLServer) on 127.0.0.1 at a free port until the
// object is destroyed, answering promptly (above).
class ServerThread {
public:
    explicit ServerThread(httplib::Server& server);
    ~ServerThread();
    ServerThread(const ServerThread&) = delete;
    ServerThread& operator=(const ServerThread&) = delete;

    int port() const { return port_; }
    // "http://127.0.0.1:PORT" or "https://..." followed by `path`.
    std::string url(const std::string& path = "") const;

private:
    httplib::Server& server_;
    int port_ = 0;
    bool tls_ = false;
    std::thread thread_;
};

// The server of a fixture whose cases do not turn on TLS itself: HTTPS with a fresh test CA
// where the test program can serve it, plain HTTP where it cannot.
class FixtureServer {
public:
    FixtureServer();
    ~FixtureServer();
    FixtureServer(const FixtureServer&) = delete;
    FixtureServer& operator=(const FixtureServer&) = delete;
    httplib::Server& operator*() { return *server_; }
    httplib::Server* operator->() { return server_.get(); }

private:
#ifdef CPPHTTPLIB_OPENSSL_SUPPORT
    std::unique_ptr<TestCertificates> certs_;
#endif
    std::unique_ptr<httplib::Server> server_;
};

}  // namespace testkit
