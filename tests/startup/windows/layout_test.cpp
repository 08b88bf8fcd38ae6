// The main window's seven rows where the user's screen shows them under Windows: read from the
// running calendar's own window tree, in the frame's client co-ordinates.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "calendar_process.h"
#include "calendar_window.h"
#include "key_steps.h"
#include "win_driver.h"

namespace {

std::vector<win_driver::Control> rows_of(HWND frame) {
    std::vector<win_driver::Control> rows;
    for (const auto& c : win_driver::controls(frame))
        if (c.class_name == "Static" && c.visible) rows.push_back(c);
    return rows;
}

int width(const RECT& r) { return r.right - r.left; }

TEST(StartupLayout, SevenRowsStackedInOrderWithTheirBordersAndTheDateCentred) {
    CalendarProcess calendar;
    calendar.start();
    auto window = calendar.wait_window("^" + CALENDAR_TITLE + "$", 20);
    ASSERT_TRUE(window) << "no main window";
    HWND frame = native_window(*window);
    // The year's data (none to be had) is in and the date's text written once "We are currently
    // in" has been spoken; the layout after the event text centres the date.
    const auto opened = today();
    ASSERT_TRUE(calendar.wait_spoken(start_texts(opened)));
    RECT client{};
    GetClientRect(frame, &client);
    auto centred = [&](const RECT& r) { return std::abs(r.left - (width(client) - width(r)) / 2) <= 1; };
    const int borders[] = {5, 5, 5, 5, 5, 5, 10};
    // Every row but the date spans the window less its borders, and the date is centred.
    auto laid_out = [&](const std::vector<win_driver::Control>& rows) {
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const RECT& r = rows[i].rect;
            if (i == 1 ? !centred(r) : r.left != borders[i] || r.right != client.right - borders[i]) return false;
        }
        return true;
    };
    // Read from outside the process, a view can fall between a label's change (which sizes the
    // label to its text) and the layout that follows it: wait for one laid out with the event
    // text in, for at most five seconds.
    std::vector<win_driver::Control> rows;
    for (int i = 0; i < 100; ++i) {
        rows = rows_of(frame);
        if (rows.size() == 7 && !rows[3].text.empty() && laid_out(rows)) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[0].text, "Current Date:");
    EXPECT_EQ(rows[2].text, "Events / Status:");
    EXPECT_EQ(rows[4].text, "Active Filter:");
    EXPECT_EQ(rows[5].text, "None");
    EXPECT_EQ(rows[1].text, spoken_date(opened));
    EXPECT_EQ(rows[3].text, "Nothing special on this date.");
    EXPECT_FALSE(rows[6].text.empty());

    RECT outer{};
    GetWindowRect(frame, &outer);
    EXPECT_EQ(width(outer), 480);
    EXPECT_EQ(outer.bottom - outer.top, 350);
    EXPECT_EQ(rows[0].rect.top, borders[0]);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const RECT& r = rows[i].rect;
        if (i > 0) {
            EXPECT_EQ(r.top, rows[i - 1].rect.bottom + borders[i - 1] + borders[i]) << "row " << i + 1;
        }
        EXPECT_GT(r.bottom, r.top) << "row " << i + 1;
        if (i == 1) continue;  // the date, centred below
        EXPECT_EQ(r.left, borders[i]) << "row " << i + 1;
        EXPECT_EQ(r.right, client.right - borders[i]) << "row " << i + 1;
    }
    const RECT& date = rows[1].rect;
    EXPECT_TRUE(centred(date)) << date.left << " of " << width(client) << " for " << width(date);
    EXPECT_LT(width(date), width(client) - 10);
    EXPECT_LT(rows[6].rect.bottom, client.bottom);  // the free space stays below the last row
    close_by_keys(calendar, *window);
    EXPECT_EQ(calendar.wait_exit(10), 0);
}

}  // namespace
