/*
 * Installs httplib content providers that misbehave on purpose; httplib calls them again and again
 * while it sends the reply, after the route handler has returned.
 */
#include "hostile_replies.h"

#include <string>
#include <thread>

namespace testkit {

void endless_body(httplib::Response& res) {
    res.set_chunked_content_provider("application/octet-stream", [](size_t, httplib::DataSink& sink) {
        static const std::string block(64 * 1024, 'x');
        // Never calls sink.done(), so only a failed write ends the body.
        return sink.write(block.data(), block.size());
    });
}

void huge_length(httplib::Response& res, std::uint64_t length) {
    res.set_content_provider(static_cast<size_t>(length), "application/octet-stream",
                             [](size_t offset, size_t, httplib::DataSink& sink) {
                                 // The first call, at offset 0, sends 8 bytes; the next comes with
                                 // offset 8 and returns false, which breaks the transfer off.
                                 if (offset > 0) return false;
                                 return sink.write("MZ-start", 8);
                             });
}

void dripping_body(httplib::Response& res, std::chrono::milliseconds every) {
    res.set_chunked_content_provider("application/octet-stream", [every](size_t, httplib::DataSink& sink) {
        std::this_thread::sleep_for(every);
        return sink.write("d", 1);
    });
}

}  // namespace testkit
