// Bodies streamed piece by piece (to a file, as downloads are), and receivers that stop or fail.
#include <fstream>
#include <stdexcept>

#include "fixture.h"
#include "testkit.h"

namespace http_test {
namespace {

// Streams bodies from routes that send a large body, break off early or answer 404, and checks
// what handlers and caller get. SetUp fills the large body, registers the routes and starts the
// servers, so a test begins with its request. Handlers come in a pair, first for the headers and
// then for pieces of the body; either may be null, and a false answer stops the transfer.
class HttpStream : public HttpServers {
protected:
    void SetUp() override {
        // 4 MiB of the letters a to w in turn. The period of 23 shares no factor with power-of-two
        // buffer sizes, so pieces lost or swapped at such sizes change the content.
        for (std::size_t i = 0; i < 4 * 1024 * 1024; ++i) big_ += static_cast<char>('a' + i % 23);
        get("/big", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(big_, "application/octet-stream");
        });
        get("/short", [](const httplib::Request&, httplib::Response& res) {
            // Declares 1000 bytes and writes 4. The next call comes with offset 4 and returns
            // false, which ends the response 996 bytes early.
            res.set_content_provider(1000, "text/plain", [](size_t offset, size_t, httplib::DataSink& sink) {
                if (offset > 0) return false;
                sink.write("half", 4);
                return true;
            });
        });
        get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content(std::string(10000, 'e'), "text/plain");
        });
        // Comes last, as the routes must be in place and big_ complete before the server threads
        // use them.
        start();
    }
    std::string big_;
};

TEST_F(HttpStream, LargeBodyArrivesInPiecesIntoAFileWithoutTheWholeBodyLimit) {
    testkit::TempDir dir;
    for (const auto& base : bases()) {
        SCOPED_TRACE(base);
        http::Request req = get_request(base + "/big");
        req.max_body_bytes = 1024;  // applies to bodies read whole, not to a stream
        // Both rounds write the same file; trunc keeps the second from building on the first.
        std::ofstream out(dir / "big.bin", std::ios::binary | std::ios::trunc);
        int pieces = 0;
        auto r = http::stream(req, {[](const http::Response& h) { return h.status == 200; },
                                    [&](const char* d, std::size_t n) {
                                        ++pieces;
                                        // The stream converts to false once a write has failed, so
                                        // a full disk would end the download.
                                        return static_cast<bool>(out.write(d, static_cast<std::streamsize>(n)));
                                    }});
        // Closing flushes what is still buffered; without it the comparison below could read a
        // shorter file.
        out.close();
        EXPECT_EQ(r.status, 200);
        EXPECT_EQ(r.header("Content-Length"), std::to_string(big_.size()));
        EXPECT_TRUE(r.body.empty());
        EXPECT_GT(pieces, 1);
        EXPECT_EQ(testkit::read_all(dir / "big.bin"), big_);
    }
}

TEST_F(HttpStream, HeadersHandlerThatDeclinesReadsNoBody) {
    bool chunk_seen = false;
    // The handler answers false for 404. That is no failure: the call returns normally and still
    // gives the status and reason.
    auto r = http::stream(get_request(plain("/missing")),
                          {[](const http::Response& h) { return h.status == 200; },
                           [&](const char*, std::size_t) { return chunk_seen = true; }});
    EXPECT_EQ(r.status, 404);
    EXPECT_EQ(r.reason, "Not Found");
    EXPECT_FALSE(chunk_seen);
}

TEST_F(HttpStream, ReceiverFailuresComeBackToTheCaller) {
    // A receiver that answers false is an other failure; one that throws gets its own exception back.
    http::StreamHandlers stop{nullptr, [](const char*, std::size_t) { return false; }};
    EXPECT_THROW(http::stream(get_request(plain("/big")), stop), http::Error);
    http::StreamHandlers throws{nullptr, [](const char*, std::size_t) -> bool { throw std::range_error("disk full"); }};
    EXPECT_THROW(http::stream(get_request(plain("/big")), throws), std::range_error);
    // The exception leaves the headers handler before there is any body to deliver, so the second
    // handler can be null.
    http::StreamHandlers throws_on_headers{[](const http::Response&) -> bool { throw std::range_error("no"); }, nullptr};
    EXPECT_THROW(http::stream(get_request(plain("/big")), throws_on_headers), std::range_error);
}

TEST_F(HttpStream, BodyCutShortIsAnOtherFailureAfterItsPiecesArrived) {
    std::string got;
    try {
        http::stream(get_request(tls("/short")), {nullptr, [&](const char* d, std::size_t n) { return got.append(d, n), true; }});
        ADD_FAILURE() << "no failure";
    } catch (const http::NetworkError& e) {
        ADD_FAILURE() << "network failure: " << e.what();
    } catch (const http::Error& e) {
        EXPECT_THAT(e.what(), testing::HasSubstr("996 bytes remaining"));
    }
    // The 4 bytes received before the break were handed over, even though the call itself failed.
    EXPECT_EQ(got, "half");
}

}  // namespace
}  // namespace http_test
