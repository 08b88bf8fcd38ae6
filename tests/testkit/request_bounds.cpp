/*
 * Measures how long each kind of request lasts against a server that drips, stalls or trickles,
 * and compares that with the limits in http::BOUNDS. run_bound_table gives every row of CASES a
 * thread and a Runner, which sends the requests and notes an Outcome; once all threads have
 * joined, check holds each Outcome against bound_of. A name unique to the case goes into its URLs,
 * so the server can count the answers of that case alone. ShortBounds stands apart from the table:
 * it swaps the spans in http::settings().bounds for brief ones and puts the old ones back when
 * destroyed.
 */
#include "request_bounds.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/download.h"
#include "platform/fs.h"
#include "testkit.h"

namespace testkit {
namespace {

namespace http = platform::http;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Shorter than the smallest limit per wait in CASES (3 s), so no single wait runs out and only a
// bound on the whole transfer or on its rate can end a drip.
constexpr std::chrono::milliseconds DRIP_EVERY{500};
// Just above a file's least rate (1 KiB/s), for longer than a file before the window may take.
constexpr std::size_t MOVING_PIECE = 1400, MOVING_PIECES = 33;
// More than the sockets of both ends take in before the server reads anything.
constexpr std::size_t STALLED_BODY_BYTES = 48u * 1024 * 1024;
// How long the server leaves a body unread: past the client's bound.
constexpr std::chrono::seconds STALL_FOR{20};

// Answers of "/drip/NAME" still being sent, by name.
class Drips {
public:
    void begin(const std::string& name) {
        std::lock_guard<std::mutex> lock(m_);
        ++running_[name];
    }
    void end(const std::string& name) {
        std::lock_guard<std::mutex> lock(m_);
        --running_[name];
    }
    int running(const std::string& name) {
        std::lock_guard<std::mutex> lock(m_);
        // A name never begun reads as 0, so cases that use no drip route pass the same check for
        // leftover answers.
        return running_[name];
    }

private:
    std::mutex m_;
    std::map<std::string, int> running_;
};

void drip(Drips& drips, const httplib::Request& req, httplib::Response& res) {
    const std::string name = req.matches[1];
    // Counted before the body starts; the last callback below counts it down when the response is
    // finished with, a broken connection included. That callback holds drips by reference, so the
    // object must outlive the response: the route handlers keep it through a shared_ptr.
    drips.begin(name);
    res.set_chunked_content_provider(
        "application/octet-stream",
        [](size_t, httplib::DataSink& sink) {
            std::this_thread::sleep_for(DRIP_EVERY);
            // Nothing here calls sink.done(), so the body ends only when a write fails because the
            // client has gone.
            return sink.write("d", 1);
        },
        [&drips, name](bool) { drips.end(name); });
}

// Selects three things that must stay in step: the route and request in Runner::run, the limit
// that applies in bound_of, and the extra expectations in check.
enum class How { get, post, stalled_upload, headers_only, blocking_year_load, file, moving_file };

// cut has to agree with bound_of: check fails a row that is marked as cut but has no bound, or the
// reverse. A wait_seconds of 0 means no limit per wait.
struct Case {
    const char* what;
    http::Kind kind;
    long wait_seconds;  // the limit per wait these requests are sent with
    bool own_connection;
    How how;
    bool cut;  // it ends as a time-out; otherwise it succeeds
};

// Every request of both programs, as each program sends it.
const Case CASES[] = {
    {"the version text and the signature (calendar, start-up)", http::Kind::text, 3, false, How::get, true},
    {"the manifest and the changelog (Updater, no limit per wait)", http::Kind::text, 0, true, How::get, true},
    {"a size request (Updater): its headers only", http::Kind::text, 0, true, How::headers_only, false},
    {"the feedback's POST (calendar, GUI thread): its answer", http::Kind::submission, 15, true, How::post, true},
    {"the feedback's POST: a body the server stops taking", http::Kind::submission, 15, true, How::stalled_upload, true},
    {"one source of a year's events (calendar, a worker)", http::Kind::year_data, 10, false, How::get, true},
    {"both sources of a year loaded on the GUI thread", http::Kind::year_data, 10, false, How::blocking_year_load, true},
    {"the speech library (calendar, start-up)", http::Kind::file_before_window, 15, false, How::file, true},
    {"Updater.exe (calendar, start-up)", http::Kind::file_before_window, 3, false, How::file, true},
    {"the speech library on a link that trickles", http::Kind::file_before_window, 15, false, How::moving_file, true},
    {"Updater.exe on a link that trickles", http::Kind::file_before_window, 3, false, How::moving_file, true},
    {"a file of Updater's batch (no limit per wait)", http::Kind::file, 0, true, How::file, true},
    {"a file of Updater's batch on a slow link that keeps moving", http::Kind::file, 0, true, How::moving_file, false},
};

// How long the case may take at most: its bound (the built one), or none for the cases that
// must not meet theirs.
std::optional<std::chrono::seconds> bound_of(const Case& c) {
    const http::Bound& bound = http::BOUNDS.of(c.kind);
    switch (c.how) {
        case How::blocking_year_load:
            return std::chrono::seconds(http::BOUNDS.blocking_year_load_seconds);
        case How::file:
        case How::stalled_upload:
            // Both fall below the least rate, so the window of that rate ends them. A dripped file
            // brings 2 bytes a second, far under 1 KiB/s.
            return std::chrono::seconds(bound.window_seconds);
        case How::get:
            return std::chrono::seconds(bound.total_seconds);
        case How::post:
            return std::chrono::seconds(bound.answer_seconds);
        case How::moving_file:
            // At 1400 bytes a second the rate rule is met, so only a bound on the whole transfer
            // can cut this case. A total of 0 means there is none, and the download must then
            // complete.
            if (bound.total_seconds > 0) return std::chrono::seconds(bound.total_seconds);
            break;
        case How::headers_only:
            break;
    }
    return std::nullopt;
}

struct Outcome {
    Clock::duration took{};
    std::vector<std::string> failures;  // the texts of the requests that failed, in order
    bool all_timed_out = true;          // every failure was a time-out
    // Stays -1 when a case dies before asking the server, which check then reports, as it wants 0.
    int drips_left = -1;                // answers still being sent once the case had ended
    std::vector<std::string> left_in_folder;
    std::uintmax_t file_bytes = 0;
};

// Used for a single run. It keeps references to the case and to url, so both must outlive it;
// run_bound_table joins its threads before either goes away.
class Runner {
public:
    Runner(const Case& c, std::string name, const std::function<std::string(const std::string&)>& url)
        : c_(c), name_(std::move(name)), url_(url) {}

    Outcome run() {
        const auto started = Clock::now();
        switch (c_.how) {
            case How::blocking_year_load: {
                // Lives across both attempts, so the two requests share one span instead of having
                // one each. The first is expected to use it up and the second to fail at once:
                // check wants two failures within a single bound plus its slack.
                const http::Deadline deadline(std::chrono::seconds(http::BOUNDS.blocking_year_load_seconds));
                attempt([&] { http::send(request("/drip/")); });
                attempt([&] { http::send(request("/drip/")); });
                break;
            }
            case How::headers_only:
                attempt([&] {
                    http::StreamHandlers handlers;
                    // Returning false stops the transfer after the headers. That must count as
                    // success, so attempt should see no exception although the body would never
                    // end.
                    handlers.on_headers = [](const http::Response&) { return false; };
                    http::stream(request("/drip/"), handlers);
                });
                break;
            case How::file:
            case How::moving_file:
                attempt([&] { download(c_.how == How::file ? "/drip/" : "/moving/"); });
                break;
            case How::get:
            case How::post:
                attempt([&] { http::send(request("/drip/")); });
                break;
            case How::stalled_upload:
                attempt([&] { http::send(request("/stall/")); });
                break;
        }
        // Taken before the polling below, which can last a second and a half and would push the
        // time past the slack check allows.
        outcome_.took = Clock::now() - started;
        outcome_.drips_left = drips_left();
        // download removes its file after a success, so whatever is found here was left behind by
        // a failed transfer.
        for (const auto& entry : fs::directory_iterator(folder_.path()))
            outcome_.left_in_folder.push_back(platform::fs::path_to_utf8(entry.path().filename()));
        return outcome_;
    }

private:
    http::Request request(const std::string& route) const {
        http::Request r;
        r.url = url_(route + name_);
        const bool post = c_.how == How::post || c_.how == How::stalled_upload;
        r.method = post ? "POST" : "GET";
        if (c_.how == How::post) r.body = "{}";
        // 48 MiB, so the upload cannot vanish into the socket buffers and has to stall while the
        // server does not read.
        if (c_.how == How::stalled_upload) r.body.assign(STALLED_BODY_BYTES, 'u');
        r.timeout_seconds = c_.wait_seconds;
        r.kind = c_.kind;
        r.own_connection = c_.own_connection;
        return r;
    }

    void download(const std::string& route) {
        platform::download::Options options;
        options.timeout_seconds = c_.wait_seconds;
        options.own_connection = c_.own_connection;
        options.kind = c_.kind;
        const fs::path target = folder_ / "file.bin";
        platform::download::download_file(url_(route + name_), target, options);
        // Reached only when the download succeeded. After a failure file_bytes stays 0, and a
        // partial file is not removed here, so the listing in run shows it.
        outcome_.file_bytes = fs::file_size(target);
        fs::remove(target);
    }

    template <class F>
    void attempt(F request) {
        // Failures are noted and not passed on, so the second request of a year load still runs
        // after the first has failed. One failure that is not a time-out turns all_timed_out false
        // for good.
        try {
            request();
        } catch (const http::NetworkError& e) {
            outcome_.failures.push_back(e.what());
            outcome_.all_timed_out = outcome_.all_timed_out && e.timed_out();
        } catch (const std::exception& e) {
            outcome_.failures.push_back(e.what());
            outcome_.all_timed_out = false;
        }
    }

    // The server notices a client gone at its next byte, half a second later at most.
    int drips_left() const {
        http::Request r;
        r.url = url_("/drips/" + name_);
        r.timeout_seconds = 5;
        int left = -1;
        // Asks every 50 ms for up to 1.5 s, which spans several drips, and stops early at 0. A
        // query that throws leaves run() and is recorded by run_bound_table as a failure of the
        // case itself.
        for (auto until = Clock::now() + std::chrono::milliseconds(1500); Clock::now() < until;) {
            left = std::stoi(http::send(r).body);
            if (left == 0) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return left;
    }

    const Case& c_;
    std::string name_;
    const std::function<std::string(const std::string&)>& url_;
    TempDir folder_;
    Outcome outcome_;
};

// Called after the threads have joined. The time is checked from both sides: with a bound of 10 s,
// a GET must end between 9.95 s and 11 s, and an upload may take until 12 s. Ending too early is
// an error as well, since another limit would then have cut the request.
void check(const Case& c, const Outcome& o) {
    SCOPED_TRACE(c.what);
    const auto bound = bound_of(c);
    const std::size_t requests = c.how == How::blocking_year_load ? 2 : 1;
    // A POST's bound begins once its connection stands and its body has gone (the sockets of both
    // ends take in the first megabytes of a stalled one before it stalls).
    const bool upload = c.how == How::post || c.how == How::stalled_upload;
    const auto slack = std::chrono::seconds(upload ? 2 : 1);
    EXPECT_EQ(bound.has_value(), c.cut) << "the bounds hold no bound for it, or one it must not meet";
    if (bound) {
        EXPECT_GE(o.took, *bound - std::chrono::milliseconds(50));
        EXPECT_LE(o.took, *bound + slack);
        EXPECT_EQ(o.failures.size(), requests);
        EXPECT_TRUE(o.all_timed_out);
    } else {
        // The text after << is evaluated only when the expectation fails, so front() is not called
        // on an empty list. The last expectation below relies on this too.
        EXPECT_TRUE(o.failures.empty()) << o.failures.front();
    }
    // rfind with position 0 looks only at the start, so the result is 0 exactly when the text
    // begins with "timed out".
    for (const auto& why : o.failures) EXPECT_EQ(why.rfind("timed out", 0), 0u) << why;
    if (c.how == How::moving_file && !c.cut) {
        // 1400 * 33 = 46200 bytes: the slow file has to arrive whole.
        EXPECT_EQ(o.file_bytes, MOVING_PIECE * MOVING_PIECES);
    }
    if (c.how == How::headers_only) {
        EXPECT_LT(o.took, std::chrono::seconds(2));
    }
    EXPECT_EQ(o.drips_left, 0);
    EXPECT_TRUE(o.left_in_folder.empty()) << o.left_in_folder.front();
}

}  // namespace

void add_bound_routes(httplib::Server& server) {
    // Every case of the table at once, each holding a thread of the server for its whole length.
    server.new_task_queue = [] { return new httplib::ThreadPool(32); };
    // The thread count above must also leave room for the /drips/ queries, which are sent while
    // other cases still hold their threads.
    auto drips = std::make_shared<Drips>();
    server.Get("/drip/(.+)", [drips](const httplib::Request& req, httplib::Response& res) { drip(*drips, req, res); });
    server.Post("/drip/(.+)", [drips](const httplib::Request& req, httplib::Response& res) { drip(*drips, req, res); });
    // The ContentReader parameter makes httplib leave the body to the handler. As it is never
    // read, the client's writes block once the buffers are full.
    server.Post("/stall/(.+)", [](const httplib::Request&, httplib::Response& res, const httplib::ContentReader&) {
        std::this_thread::sleep_for(STALL_FOR);
        res.set_content("too late", "text/plain");
    });
    server.Get("/drips/(.+)", [drips](const httplib::Request& req, httplib::Response& res) {
        res.set_content(std::to_string(drips->running(req.matches[1])), "text/plain");
    });
    server.Get("/moving/(.+)", [](const httplib::Request&, httplib::Response& res) {
        res.set_content_provider(MOVING_PIECE * MOVING_PIECES, "application/octet-stream",
                                 [](size_t, size_t, httplib::DataSink& sink) {
                                     // One piece a second makes the whole file last about 33 s.
                                     // The announced length tells the client when it is complete.
                                     std::this_thread::sleep_for(std::chrono::seconds(1));
                                     const std::string piece(MOVING_PIECE, 'm');
                                     return sink.write(piece.data(), piece.size());
                                 });
    });
}

void run_bound_table(const std::function<std::string(const std::string& path)>& url) {
    // Sized before any thread starts, so the elements never move and each thread writes its own
    // slot without a lock.
    std::vector<Outcome> outcomes(std::size(CASES));
    std::vector<std::thread> threads;
    const std::string run = std::to_string(Clock::now().time_since_epoch().count());
    for (std::size_t i = 0; i < std::size(CASES); ++i) {
        threads.emplace_back([&, i] {
            // An exception leaving a thread's function would end the whole test program, so it
            // becomes a failure in the outcome.
            try {
                outcomes[i] = Runner(CASES[i], run + "-" + std::to_string(i), url).run();
            } catch (const std::exception& e) {
                outcomes[i].failures.push_back(std::string("the case itself failed: ") + e.what());
                outcomes[i].all_timed_out = false;
            }
        });
    }
    for (auto& t : threads) t.join();
    // Checking here keeps the expectations and their traces on the calling thread, reported in
    // table order.
    for (std::size_t i = 0; i < std::size(CASES); ++i) check(CASES[i], outcomes[i]);
}

ShortBounds::ShortBounds(std::optional<http::Kind> only) : previous_(http::settings().bounds) {
    // Each of the built form, a second in place of each span: two for a file's bound in all,
    // which as built is longer than the window of its rate.
    static const http::Bounds SHORT{{1}, {0, 1024, 1, 1}, {1}, {0, 1024, 1}, {2, 1024, 1}, 1};
    http::Bounds& b = http::settings().bounds;
    const std::pair<http::Bound*, const http::Bound*> kinds[] = {{&b.text, &SHORT.text},
                                                                 {&b.submission, &SHORT.submission},
                                                                 {&b.year_data, &SHORT.year_data},
                                                                 {&b.file, &SHORT.file},
                                                                 {&b.file_before_window, &SHORT.file_before_window}};
    // The comparison is by address: with only set to Kind::text, b.of gives b.text, so that entry
    // alone is shortened and the others keep their values.
    for (const auto& [bound, brief] : kinds)
        if (!only || bound == &b.of(*only)) *bound = *brief;
    // Belongs to no single kind, so it changes only when all of them do.
    if (!only) b.blocking_year_load_seconds = SHORT.blocking_year_load_seconds;
}

// Puts back the whole set saved at construction, so nested objects unwind correctly as long as the
// last one made is destroyed first.
ShortBounds::~ShortBounds() { http::settings().bounds = previous_; }

}  // namespace testkit
