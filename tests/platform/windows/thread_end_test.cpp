// Threads that end slowly, as on a loaded machine, while others start beside them by the hundred:
// every body started runs, exactly once. A thread's end is made slow by a callback of this program
// that the system calls in every ending thread (a TLS callback, which runs before the thread
// library's own).
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "platform/thread.h"
#include "testkit.h"

namespace {

std::atomic<bool> slow_ends{false};

void NTAPI on_thread_event(PVOID, DWORD reason, PVOID) {
    if (reason == DLL_THREAD_DETACH && slow_ends) Sleep(2);
}

}  // namespace

// Sections .CRT$XLA to .CRT$XLZ form the program's list of TLS callbacks, in the order of their names.
extern "C" {
__attribute__((section(".CRT$XLE"), used)) PIMAGE_TLS_CALLBACK vk_slow_thread_end = on_thread_event;
}

namespace {

class SlowThreadEnds {
public:
    SlowThreadEnds() { slow_ends = true; }
    ~SlowThreadEnds() { slow_ends = false; }
};

TEST(DetachedThreadsEndingSlowly, EveryBodyStartedRunsExactlyOnce) {
    constexpr int STARTERS = 4, EACH = 500;
    auto runs = std::make_shared<std::vector<std::atomic<int>>>(STARTERS * EACH);
    auto ran = std::make_shared<std::atomic<int>>(0);
    {
        SlowThreadEnds slow;
        std::vector<std::thread> starters;
        for (int s = 0; s < STARTERS; ++s) {
            starters.emplace_back([=] {
                for (int i = s * EACH; i < (s + 1) * EACH; ++i) {
                    platform::thread::start_detached([=] {
                        ++(*runs)[i];
                        ++*ran;
                    });
                }
            });
        }
        for (auto& s : starters) s.join();
        const auto until = std::chrono::steady_clock::now() + testkit::WAIT_LIMIT;
        while (*ran < STARTERS * EACH && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    int never = 0, twice = 0;
    for (const auto& r : *runs) {
        never += r == 0;
        twice += r > 1;
    }
    EXPECT_EQ(never, 0) << ran->load() << " of " << STARTERS * EACH << " bodies ran";
    EXPECT_EQ(twice, 0);
}

}  // namespace
