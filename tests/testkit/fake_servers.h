#pragma once
// Fake servers on 127.0.0.1 for tests: cpp-httplib servers on a thread of their own at a free
// port, and a CA with a server certificate made fresh by the test for HTTPS.
//
//     httplib::Server http;                              // or, for HTTPS:
//     testkit::TestCertificates certs;                   //   platform::http now trusts this CA
//     httplib::SSLServer https(certs.cert_file().c_str(), certs.key_file().c_str());
//     https.Get("/x", [](const httplib::Request&, httplib::Response& res) { res.set_content("hi", "text/plain"); });
//     testkit::ServerThread running(https);
//     platform::http::send({running.url("/x")});         // "https://127.0.0.1:PORT/x"
#include <httplib.h>

#include <string>
#include <thread>

#include "testkit.h"

namespace testkit {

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

    std::string ca_file() const { return (dir_ / "ca.pem").string(); }
    std::string cert_file() const { return (dir_ / "server.pem").string(); }
    std::string key_file() const { return (dir_ / "server-key.pem").string(); }
    // A second, unrelated CA and a server certificate signed by it: a server the client must refuse.
    std::string foreign_cert_file() const { return (dir_ / "foreign.pem").string(); }
    std::string foreign_key_file() const { return (dir_ / "foreign-key.pem").string(); }
    // A server certificate of this CA for another host ("elsewhere.invalid") only.
    std::string other_host_cert_file() const { return (dir_ / "other-host.pem").string(); }
    std::string other_host_key_file() const { return (dir_ / "other-host-key.pem").string(); }

private:
    TempDir dir_;
    std::string previous_ca_;
};

// Serves `server` (httplib::Server or httplib::SSLServer) on 127.0.0.1 at a free port until the
// object is destroyed.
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

}  // namespace testkit
