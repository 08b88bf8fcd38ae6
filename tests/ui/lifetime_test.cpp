// Worker results and the window's life: they arrive on the GUI thread, or not at all.
#include <atomic>
#include <thread>

#include <gtest/gtest.h>
#include <wx/thread.h>
#include <wx/weakref.h>

#include "testkit_wx.h"

using namespace testkit_wx;

class LifetimeTest : public CalendarFixture {};

TEST_F(LifetimeTest, AYearArrivingAfterTheWindowIsGoneDoesNothing) {
    CalendarFrame& f = open_frame_at(2025, 12, 31);
    // The held answer keeps the load that the Right key starts, by stepping from 31 December 2025
    // into 2026, unfinished until after the window is gone.
    server.hold_year(2026);
    send_key(f, WXK_RIGHT);
    // Without this wait the window could go before any request was made, and the silence checked
    // below would prove nothing.
    ASSERT_TRUE(pump_until([&] { return server.requests_for_year(2026) > 0; }));
    wxWeakRef<CalendarFrame> alive(frame);
    frame->Destroy();
    frame = nullptr;
    // Destroy() on a top-level window only schedules the deletion; the event loop has to run
    // before the weak reference turns null.
    pump();
    ASSERT_FALSE(alive);
    server.release_year(2026);
    settle(300ms);
    EXPECT_TRUE(testkit::spoken_texts().empty()) << testing::PrintToString(testkit::spoken_texts());
    EXPECT_TRUE(testkit::played_sounds().empty()) << testing::PrintToString(testkit::played_sounds());
}

TEST_F(LifetimeTest, PostedResultsRunOnTheGuiThreadOnlyWhileTheWindowLives) {
    CalendarFrame& f = open_frame();
    ui::WindowRef ref(&f);
    std::atomic<int> ran{0};
    std::atomic<bool> on_main{false};
    std::thread([ref, &ran, &on_main] {
        ref.post([&] {
            on_main = wxThread::IsMain();
            ++ran;
        });
    }).join();
    // join() shows only that the post was made; the callback runs while this thread pumps events.
    ASSERT_TRUE(pump_until([&] { return ran.load() == 1; }));
    EXPECT_TRUE(on_main);

    // Posted while the window is being destroyed, run after: dropped.
    std::thread([ref, &ran] { ref.post([&] { ++ran; }); }).join();
    frame->Destroy();
    frame = nullptr;
    std::thread([ref, &ran] { ref.post([&] { ++ran; }); }).join();
    pump();
    std::thread([ref, &ran] { ref.post([&] { ++ran; }); }).join();
    settle(100ms);
    // Still 1 from the first post: those made before Destroy(), between it and pump(), and after
    // pump() add nothing.
    EXPECT_EQ(ran.load(), 1);
    EXPECT_FALSE(ref.alive());
}

TEST_F(LifetimeTest, AFailureInsideAPostedResultLeavesTheWindowWorking) {
    CalendarFrame& f = open_frame_at(2025, 3, 5);
    ui::WindowRef(&f).post([] { throw std::runtime_error("broken result"); });
    ASSERT_TRUE(wait_for_log("broken result"));
    // The step from 5 to 6 March shows that keys are still handled after the exception was logged.
    send_key(f, WXK_RIGHT);
    EXPECT_TRUE(wait_for_text("Thursday, March 06, 2025"));
}
