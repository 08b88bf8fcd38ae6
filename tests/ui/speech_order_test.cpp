// The texts of one action reach the screen reader in the order the window says them, however the
// speech threads are scheduled: a year crossing, a refresh, a language change and a filter
// applied, each many times over on a machine kept busy.
#include <functional>

#include <fmt/format.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <wx/choicdlg.h>
#include <wx/testing.h>

#include "config.h"
#include "testkit_wx.h"
#include "ui/FilterDialog.h"
#include "ui/dates.h"

using namespace testkit_wx;

// Picks entry `choose` of the language list and confirms it.
template <>
class wxExpectModal<wxSingleChoiceDialog> : public wxExpectModalBase<wxSingleChoiceDialog> {
public:
    explicit wxExpectModal(int choose) : choose_(choose) {}

protected:
    int OnInvoked(wxSingleChoiceDialog* dlg) const override {
        dlg->SetSelection(choose_);
        return wxID_OK;
    }

private:
    int choose_;
};

// Sets the dialog's filter as its radio box and type list would, and applies it.
template <>
class wxExpectModal<FilterDialog> : public wxExpectModalBase<FilterDialog> {
public:
    explicit wxExpectModal(std::string red_date_status) : red_date_status_(std::move(red_date_status)) {}

protected:
    int OnInvoked(FilterDialog* dlg) const override {
        dlg->current_filters["red_date_status"] = red_date_status_;
        dlg->current_filters["selected_event_type"] = "all";
        return wxID_OK;
    }

private:
    std::string red_date_status_;
};

namespace {

constexpr int ROUNDS = 12;

class SpeechOrderTest : public CalendarFixture {
protected:
    void SetUp() override {
        CalendarFixture::SetUp();
        server.set_public_holidays(2025, R"([{"date": "2025-12-20", "localName": "Tree Day", "types": ["Public"]}])");
        server.set_public_holidays(2026, R"([{"date": "2026-01-10", "localName": "Snow Day", "types": ["Public"]}])");
    }

    // Runs `action` and waits for the texts it says; they must come in exactly this order.
    void expect_in_order(const std::function<void()>& action, const std::function<std::vector<std::string>()>& texts) {
        clear_recordings();
        action();
        const std::vector<std::string> expected = texts();
        ASSERT_TRUE(pump_until([&] { return testkit::spoken_texts().size() >= expected.size(); }, 20s))
            << testing::PrintToString(testkit::spoken_texts());
        settle(50ms);
        ASSERT_THAT(testkit::spoken_texts(), testing::ElementsAreArray(expected));
    }

    // Runs `round` ROUNDS times over, on a machine kept busy, until one fails.
    void on_a_busy_machine(const std::function<void(int round)>& round) {
        testkit::BusyMachine busy;
        for (int r = 0; r < ROUNDS && !HasFatalFailure(); ++r) {
            SCOPED_TRACE("round " + std::to_string(r));
            round(r);
        }
    }

    std::string tr(const std::string& text) { return config::get_translation_func()(text); }
    std::string shown_date() { return ui::format_date(frame->current_date, "%A, %B %d, %Y"); }
    std::string year_sentence(int year) {
        return fmt::format(fmt::runtime(tr("We are currently in {year}.")), fmt::arg("year", year));
    }
};

TEST_F(SpeechOrderTest, AYearCrossingSaysTheYearThenTheDate) {
    CalendarFrame& f = open_frame_at(2025, 12, 31);
    on_a_busy_machine([&](int round) {
        const bool forward = round % 2 == 0;
        expect_in_order([&] { send_key(f, forward ? WXK_RIGHT : WXK_LEFT); },
                        [&] { return std::vector<std::string>{year_sentence(forward ? 2026 : 2025), shown_date()}; });
    });
}

TEST_F(SpeechOrderTest, RefreshSaysItsTextsInTheirOrder) {
    CalendarFrame& f = open_frame_at(2025, 12, 20);
    on_a_busy_machine([&](int) {
        expect_in_order([&] { send_key(f, 'R'); }, [&] {
            return std::vector<std::string>{"Refreshing data for 2025...", year_sentence(2025), shown_date(),
                                            "Data refresh attempt complete.", "Red Day: Tree Day (Public)"};
        });
    });
}

TEST_F(SpeechOrderTest, ALanguageChangeSaysTheChangeThenTheReloadedDate) {
    CalendarFrame& f = open_frame_at(2025, 12, 21);
    on_a_busy_machine([&](int round) {
        const bool to_indonesian = round % 2 == 0;
        // The whole action inside the dialog's expectation: the list may open after the key.
        auto press_l = [&] {
            wxTEST_DIALOG({
                send_key(f, 'L');
                pump_until([&] { return testkit::spoken_texts().size() >= 5; }, 20s);
            }, wxExpectModal<wxSingleChoiceDialog>(to_indonesian ? 1 : 0).Describe("language list"));
        };
        expect_in_order(press_l, [&] {
            return std::vector<std::string>{
                tr("Language changed to") + " " + tr(to_indonesian ? "Indonesian" : "English"), year_sentence(2025),
                shown_date(), tr("Data refresh attempt complete."), tr("Nothing special on this date.")};
        });
    });
}

TEST_F(SpeechOrderTest, AppliedFiltersSayTheFilterThenTheDateThenItsEvents) {
    CalendarFrame& f = open_frame_at(2025, 12, 10);
    on_a_busy_machine([&](int round) {
        const bool red_only = round % 2 == 0;
        if (red_only) show_date(2025, 12, 10);
        auto press_f = [&] {
            wxTEST_DIALOG({
                send_key(f, 'F');
                pump_until([&] { return testkit::spoken_texts().size() >= (red_only ? 4u : 3u); }, 20s);
            }, wxExpectModal<FilterDialog>(red_only ? "red_only" : "all").Describe("filter dialog"));
        };
        expect_in_order(press_f, [&] {
            if (!red_only) return std::vector<std::string>{"Filters reset.", shown_date(), "Red Day: Tree Day (Public)"};
            return std::vector<std::string>{"Filters applied.",
                                            "Current date is now hidden by filter. Finding nearest visible date...",
                                            shown_date(), "Red Day: Tree Day (Public)"};
        });
    });
}

// A held key while the screen reader is slow to take a text: no date waits in line behind it.
// Each repeat's date goes on once the slow text is plainly slow, unless the next repeat cut it
// first; no date of an earlier repeat comes after the last key's, and the last key's date is
// there before the slow text is taken at all.
TEST_F(SpeechOrderTest, AHeldKeyLeavesNoLineOfDatesBehindASlowText) {
    CalendarFrame& f = open_frame_at(2025, 3, 1);
    testkit::hold_next_speak();
    send_key(f, WXK_RIGHT);
    ASSERT_TRUE(testkit::wait_for_held_speak());
    for (int repeat = 0; repeat < 20; ++repeat) send_key(f, WXK_RIGHT);
    EXPECT_TRUE(wait_for_text("Saturday, March 22, 2025")) << testing::PrintToString(testkit::spoken_texts());
    settle(100ms);
    EXPECT_EQ(testkit::spoken_texts().back(), "Saturday, March 22, 2025");
    testkit::release_held_speak();
    ASSERT_TRUE(wait_for_text("Sunday, March 02, 2025"));
    settle(100ms);
    EXPECT_EQ(testkit::spoken_texts().back(), "Sunday, March 02, 2025");
}

}  // namespace
