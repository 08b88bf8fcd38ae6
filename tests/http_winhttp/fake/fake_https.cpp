// The fake HTTPS servers of the Windows client's tests, a Linux program: the servers' TLS needs
// OpenSSL, which the Windows build has not. with-fake-https.sh starts it beside the test program
// that runs under wine. Three servers on localhost, at free ports: one with the routes the tests
// ask for, one whose CA is not the test CA, one whose certificate names another host. Their
// ports, the CA file and a bundle that does not hold that CA go into `FOLDER/servers` as shell
// assignments. It ends on SIGTERM, when
// its parent ends, or after ten minutes.
#include <signal.h>
#include <sys/prctl.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "fake_servers.h"
#include "platform/fs.h"
#include "post_redirects.h"
#include "request_bounds.h"

namespace {

void pause_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

void add_routes(httplib::Server& s) {
    s.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
        res.set_header("X-Greeting", "from the fake");
        res.set_content("hello", "text/plain");
    });
    s.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
        res.status = 404;
        res.set_content("no such page", "text/plain");
    });
    s.Get("/redirect", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/hello"); });
    s.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(req.body + "|" + req.get_header_value("X-Test"), "text/plain");
    });
    s.Get("/agent", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(req.get_header_value("User-Agent"), "text/plain");
    });
    // The client's end of the connection, and a count of the calls: a kept connection shows as
    // one port, every call as a new count.
    s.Get("/peer", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(std::to_string(req.remote_port), "text/plain");
    });
    s.Get("/count", [](const httplib::Request&, httplib::Response& res) {
        static std::atomic<int> calls{0};
        res.set_content(std::to_string(++calls), "text/plain");
    });
    s.Get("/big", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::string(2 * 1024 * 1024, 'b'), "application/octet-stream");
    });
    // Promises 100 bytes, sends 4 and closes.
    s.Get("/short", [](const httplib::Request&, httplib::Response& res) {
        res.set_content_provider(100, "text/plain", [](size_t offset, size_t, httplib::DataSink& sink) {
            if (offset > 0) return false;
            return sink.write("half", 4);
        });
    });
    // Accepts the request and answers only after four seconds.
    s.Get("/silent", [](const httplib::Request&, httplib::Response& res) {
        pause_ms(4000);
        res.set_content("late", "text/plain");
    });
    // One byte every 200 ms, 4 s in all: never a silence of a second.
    s.Get("/drip", [](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink& sink) {
            if (offset >= 20) return sink.done(), true;
            pause_ms(200);
            return sink.write("d", 1);
        });
    });
    // 256 KiB in pieces of 16 KiB, 20 ms apart.
    s.Get("/download", [](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("application/octet-stream", [](size_t offset, httplib::DataSink& sink) {
            if (offset >= 256 * 1024) return sink.done(), true;
            pause_ms(20);
            std::string piece(16 * 1024, static_cast<char>('a' + offset / (16 * 1024)));
            return sink.write(piece.data(), piece.size());
        });
    });
    testkit::add_bound_routes(s);
    testkit::add_post_redirect_routes(s);
}

// "Z:\tmp\..." : the folder as programs under wine see it (wine's Z: drive is the root).
std::string wine_path(std::string path) {
    for (auto& ch : path)
        if (ch == '/') ch = '\\';
    return "Z:" + path;
}

void write_servers(const std::string& folder, const std::vector<std::pair<std::string, std::string>>& values) {
    const auto dir = platform::fs::path_from_utf8(folder);
    {
        std::ofstream out(dir / "servers.tmp");
        for (const auto& [k, v] : values) out << "export " << k << "='" << v << "'\n";
    }
    std::filesystem::rename(dir / "servers.tmp", dir / "servers");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);  // before any thread: only sigtimedwait takes it
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    testkit::TestCertificates certs(testkit::CertificateKeys::rsa);
    httplib::SSLServer main_server(certs.cert_file().c_str(), certs.key_file().c_str());
    httplib::SSLServer foreign(certs.foreign_cert_file().c_str(), certs.foreign_key_file().c_str());
    httplib::SSLServer other_host(certs.other_host_cert_file().c_str(), certs.other_host_key_file().c_str());
    add_routes(main_server);
    add_routes(foreign);
    add_routes(other_host);
    testkit::ServerThread main_running(main_server), foreign_running(foreign), other_running(other_host);
    write_servers(argv[1], {{"VELKARO_FAKE_HTTPS_PORT", std::to_string(main_running.port())},
                            {"VELKARO_FAKE_FOREIGN_PORT", std::to_string(foreign_running.port())},
                            {"VELKARO_FAKE_OTHER_HOST_PORT", std::to_string(other_running.port())},
                            {"VELKARO_FAKE_CA", wine_path(certs.ca_file())},
                            {"VELKARO_FAKE_FOREIGN_CA", wine_path(certs.foreign_cert_file())}});
    timespec limit{600, 0};
    sigtimedwait(&stop, nullptr, &limit);
    return 0;
}
