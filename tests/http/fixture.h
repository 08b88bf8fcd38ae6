#pragma once
// A plain and a TLS fake server on 127.0.0.1 with the same routes, started per case.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "fake_servers.h"
#include "platform/http.h"

namespace http_test {

namespace http = platform::http;

class HttpServers : public testing::Test {
protected:
    // Routes are added first, then start() serves them on both servers.
    template <class F>
    void get(const std::string& pattern, F handler) {
        plain_.Get(pattern, handler);
        tls_.Get(pattern, handler);
    }
    template <class F>
    void post(const std::string& pattern, F handler) {
        plain_.Post(pattern, handler);
        tls_.Post(pattern, handler);
    }
    void start() {
        plain_running_ = std::make_unique<testkit::ServerThread>(plain_);
        tls_running_ = std::make_unique<testkit::ServerThread>(tls_);
    }
    // The two base addresses, for cases that must hold over HTTP and HTTPS alike.
    std::vector<std::string> bases() const { return {plain_running_->url(), tls_running_->url()}; }
    std::string plain(const std::string& path) const { return plain_running_->url(path); }
    std::string tls(const std::string& path) const { return tls_running_->url(path); }
    int plain_port() const { return plain_running_->port(); }

    static http::Request get_request(const std::string& url, long timeout = 5) {
        http::Request r;
        r.url = url;
        r.timeout_seconds = timeout;
        return r;
    }

    testkit::TestCertificates certs_;

private:
    httplib::Server plain_;
    httplib::SSLServer tls_{certs_.cert_file().c_str(), certs_.key_file().c_str()};
    std::unique_ptr<testkit::ServerThread> plain_running_;
    std::unique_ptr<testkit::ServerThread> tls_running_;
};

}  // namespace http_test
