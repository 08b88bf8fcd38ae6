// Every kind of request both programs make, against a server that drips its answers: each ends
// within its bound (the built ones) and leaves nothing behind. The Windows client runs the same
// table (tests/http_winhttp).
#include <gtest/gtest.h>

#include "fake_servers.h"
#include "request_bounds.h"

namespace {

TEST(RequestBounds, EveryKindEndsWithinItsBoundAndLeavesNothingBehind) {
    testkit::TestCertificates certs;
    httplib::SSLServer server(certs.cert_file().c_str(), certs.key_file().c_str());
    testkit::add_bound_routes(server);
    testkit::ServerThread running(server);
    testkit::run_bound_table([&](const std::string& path) { return running.url(path); });
}

}  // namespace
