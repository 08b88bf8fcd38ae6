// A detached thread runs its body once, on a thread of its own, and its starter never waits for it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/thread.h"
#include "testkit.h"

namespace {

TEST(DetachedThread, RunsItsBodyOnceOnAThreadOfItsOwnWhileItsStarterGoesOn) {
    std::mutex m;
    std::condition_variable changed;
    bool starter_returned = false, body_ended = false;
    int runs = 0;
    std::thread::id body_thread;
    platform::thread::start_detached([&] {
        std::unique_lock<std::mutex> lock(m);
        ++runs;
        body_thread = std::this_thread::get_id();
        // The body ends only once its starter has returned: a starter that waited would never return.
        changed.wait(lock, [&] { return starter_returned; });
        body_ended = true;
        changed.notify_all();
    });
    std::unique_lock<std::mutex> lock(m);
    starter_returned = true;
    changed.notify_all();
    ASSERT_TRUE(changed.wait_for(lock, testkit::WAIT_LIMIT, [&] { return body_ended; }));
    EXPECT_EQ(runs, 1);
    EXPECT_NE(body_thread, std::this_thread::get_id());
}

}  // namespace
