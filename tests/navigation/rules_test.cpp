// The filter rule, the searches and the key steps, each tried on made-up years.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "navigation.h"

using navigation::Date;
using navigation::StepOutcome;
using navigation::Unit;

namespace {

// Builds the date without checking that it exists, so the tables must hold real calendar days.
Date ymd(int y, int m, int d) { return date::year{y} / m / d; }

holidays::EventRecord record(const std::string& date, bool red, const std::string& type,
                             std::vector<std::string> collided_types = {}) {
    holidays::EventRecord r;
    r.date = date;
    r.primary_name = "Event " + date;
    r.primary_type = type;
    r.is_red_letter_day = red;
    r.primary_source = red ? "nager" : "custom";
    r.history = "";
    for (const auto& t : collided_types) r.collided_events.push_back({"Joined", t, false});
    return r;
}

navigation::EventFilter filter(const std::string& red, const std::string& type) {
    return {{"red_date_status", red}, {"selected_event_type", type}};
}

// A visibility test that answers from a set of dates and writes down every date it was asked.
struct Probe {
    std::vector<Date> visible_dates;
    // Kept in the order of asking, so a test can check how many days were examined and which came
    // first.
    std::vector<Date> asked;
    // The returned function points at this probe and writes to it, so the probe must outlive it;
    // copies of the function fill the same list.
    navigation::IsVisible test() {
        return [this](const Date& d) {
            asked.push_back(d);
            for (const Date& v : visible_dates) {
                if (v == d) return true;
            }
            return false;
        };
    }
    navigation::Search search() {
        return [this](const Date& start, int direction, int attempts) {
            return navigation::next_visible(start, direction, attempts, test());
        };
    }
};

}  // namespace

// Each day of January 2060 tries one kind of record. A date must pass both rules: the 2nd matches
// Observance through a joined event, yet red_only hides it because its record is not red.
TEST(FilterRule, RedDateAndTypeRulesOnTheFirstRecordOfTheDate) {
    const holidays::YearEventList year = std::make_shared<const holidays::YearEvents>(
        holidays::YearEvents{
            record("2060-01-01", true, "Public"),
            record("2060-01-02", false, "", {"Observance", ""}),
            record("2060-01-03", false, "Observance"),
            record("2060-01-04", true, "Bank"),
            record("2060-01-04", false, "Public"),  // a second record of a date never counts
            record("2060-01-06", true, "Public", {"Memorial"}),
            record("2060-01-07", false, "", {""}),
        });
    struct Case {
        const char* red;
        const char* type;
        int day;
        bool visible;
    };
    // Day 5 tells the two wildcards apart: all shows it without a record, all_events wants one.
    // Type names match by exact case. Day 4 answers to Bank, its first record's type, not to
    // Public, and the unknown red rule maybe hides even a red day.
    const Case cases[] = {
        {"all", "all", 5, true},               {"all", "all", 1, true},
        {"all", "all_events", 5, false},       {"all", "all_events", 2, true},
        {"all", "Observance", 2, true},        {"all", "Observance", 3, true},
        {"all", "Observance", 1, false},       {"all", "observance", 3, false},
        {"all", "Bank", 4, true},              {"all", "Public", 4, false},
        {"all", "", 7, false},                 {"red_only", "all", 1, true},
        {"red_only", "all", 3, false},         {"red_only", "all", 5, false},
        {"red_only", "all_events", 2, false},  {"red_only", "all_events", 6, true},
        {"red_only", "Memorial", 6, true},     {"red_only", "Observance", 2, false},
        {"maybe", "all", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.red) + " / " + c.type + " / day " + std::to_string(c.day));
        EXPECT_EQ(navigation::visible(filter(c.red, c.type), year, ymd(2060, 1, c.day)), c.visible);
    }
}

TEST(FilterRule, AnEmptyOrMissingYearHidesEveryDateFromAnActiveFilterOnly) {
    const holidays::YearEventList empty = std::make_shared<const holidays::YearEvents>();
    // An empty list and a null pointer must answer alike, so callers need not tell them apart.
    for (const holidays::YearEventList& year : {empty, holidays::YearEventList()}) {
        EXPECT_FALSE(navigation::visible(filter("red_only", "all"), year, ymd(2061, 5, 5)));
        EXPECT_FALSE(navigation::visible(filter("all", "all_events"), year, ymd(2061, 5, 5)));
        EXPECT_TRUE(navigation::visible(filter("all", "all"), year, ymd(2061, 5, 5)));
        EXPECT_TRUE(navigation::visible({}, year, ymd(2061, 5, 5))) << "missing keys read as all";
    }
    EXPECT_TRUE(navigation::is_active({{"red_date_status", "red_only"}}));
    EXPECT_FALSE(navigation::is_active({{"selected_event_type", "all"}}));
}

// Attempts count the dates examined, beginning one day from the start. From 1 March 2050, 35
// forward cover 2 March to 5 April, and 34 stop at 4 April; 35 backward reach 25 January, February
// having 28 days that year.
TEST(Search, ExaminesItsAttemptsInOrderAndNeverItsStart) {
    struct Case {
        const char* name;
        Date start;
        int direction;
        int attempts;
        std::vector<Date> visible;
        std::optional<Date> found;
        std::size_t asked;
    };
    // Dates run from year 1 to 9999: six days are left after 25 December 9999, so six questions
    // are asked of the 732 allowed. In the nearest wins case 31 December fails and 1 January is
    // found second, though the list names 2 January first.
    const std::vector<Case> cases = {
        {"35 ahead is the 35th", ymd(2050, 3, 1), +1, 35, {ymd(2050, 4, 5)}, ymd(2050, 4, 5), 35},
        {"35 ahead is beyond 34", ymd(2050, 3, 1), +1, 34, {ymd(2050, 4, 5)}, std::nullopt, 34},
        {"backwards", ymd(2050, 3, 1), -1, 35, {ymd(2050, 1, 25)}, ymd(2050, 1, 25), 35},
        {"the start is not a candidate", ymd(2050, 3, 1), +1, 3, {ymd(2050, 3, 1)}, std::nullopt, 3},
        {"the nearest wins", ymd(2050, 12, 30), +1, 732, {ymd(2051, 1, 2), ymd(2051, 1, 1)},
         ymd(2051, 1, 1), 2},
        {"the calendar ends", ymd(9999, 12, 25), +1, 732, {}, std::nullopt, 6},
        {"the calendar begins", ymd(1, 1, 3), -1, 732, {}, std::nullopt, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Probe probe{c.visible, {}};
        EXPECT_EQ(navigation::next_visible(c.start, c.direction, c.attempts, probe.test()), c.found);
        ASSERT_EQ(probe.asked.size(), c.asked);
        if (!probe.asked.empty()) {
            // An asked date proves that the neighbour exists, so the optional may be read.
            EXPECT_EQ(probe.asked.front(), *navigation::add_days(c.start, c.direction));
        }
    }
}

// Forward is used up before backward begins, 34 days each. Around 10 March 2050 that spans 4
// February to 13 April, and 30 March, 20 days off, wins over 7 March, 3 days off.
TEST(Search, NearestLooksAtTheDateThenForwardThenBackward) {
    struct Case {
        const char* name;
        std::vector<Date> visible;
        std::optional<Date> found;
    };
    const Date around = ymd(2050, 3, 10);
    const std::vector<Case> cases = {
        {"the date itself", {ymd(2050, 3, 10), ymd(2050, 3, 11)}, ymd(2050, 3, 10)},
        {"forward before backward", {ymd(2050, 3, 7), ymd(2050, 3, 30)}, ymd(2050, 3, 30)},
        {"34 days ahead", {ymd(2050, 4, 13)}, ymd(2050, 4, 13)},
        {"35 ahead is too far, 34 back is not", {ymd(2050, 4, 14), ymd(2050, 2, 4)},
         ymd(2050, 2, 4)},
        {"nothing within 34 days", {ymd(2050, 4, 14), ymd(2050, 2, 3)}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Probe probe{c.visible, {}};
        EXPECT_EQ(navigation::nearest_visible(around, probe.test(), probe.search()), c.found);
    }
}

// An empty search means no filter, so the target's visibility is not asked. A month or year step
// keeps the day number or falls back to the month's last day: 31 January gives 28 February 2025.
// The old day is not remembered, so the next step gives 28 March.
TEST(KeySteps, UnfilteredStepsClampTheDayAndStopAtTheCalendarEnds) {
    struct Case {
        Date shown;
        Unit unit;
        int direction;
        std::optional<Date> to;  // nothing: refused
    };
    const Case cases[] = {
        {ymd(2025, 12, 31), Unit::Day, +1, ymd(2026, 1, 1)},
        {ymd(2025, 1, 31), Unit::Month, +1, ymd(2025, 2, 28)},
        {ymd(2025, 2, 28), Unit::Month, +1, ymd(2025, 3, 28)},
        {ymd(2024, 3, 31), Unit::Month, -1, ymd(2024, 2, 29)},
        {ymd(2024, 2, 29), Unit::Year, +1, ymd(2025, 2, 28)},
        {ymd(2024, 2, 29), Unit::Year, -1, ymd(2023, 2, 28)},
        {ymd(9999, 12, 31), Unit::Day, +1, std::nullopt},
        {ymd(9999, 12, 15), Unit::Month, +1, std::nullopt},
        {ymd(1, 6, 1), Unit::Year, -1, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(navigation::iso_date(c.shown));
        const StepOutcome out = navigation::step(c.shown, {c.unit, c.direction}, {});
        if (c.to) {
            EXPECT_EQ(out.kind, StepOutcome::Kind::Moved);
            EXPECT_EQ(out.date, *c.to);
        } else {
            EXPECT_EQ(out.kind, StepOutcome::Kind::Refused);
            // A refused step hands back the shown date, as a search without a match does in the
            // next test.
            EXPECT_EQ(out.date, c.shown);
        }
    }
}

// next_visible skips its start, so step passes the day just before the target in the direction of
// travel. Down from 15 January 2041 aims at 15 February and starts at the 14th; Up from 15 March
// 2043 starts at 16 February. Visible days short of the target, such as 20 January, are passed
// over.
TEST(KeySteps, FilteredStepsSearchFromWhereTheStepWouldLand) {
    struct Case {
        const char* name;
        Date shown;
        Unit unit;
        int direction;
        Date start;
        int attempts;
        std::vector<Date> visible;
        StepOutcome::Kind kind;
        Date to;
    };
    // Attempts shrink to the days left in the calendar: 30 after 1 December 9999. Finding nothing
    // then means Refused, while the full 732 without a hit mean NoMatch.
    const std::vector<Case> cases = {
        {"Right tries the next day first", ymd(2044, 5, 1), Unit::Day, +1, ymd(2044, 5, 1), 732,
         {ymd(2044, 5, 3), ymd(2044, 5, 2)}, StepOutcome::Kind::Moved, ymd(2044, 5, 2)},
        {"Down tries the target first", ymd(2041, 1, 15), Unit::Month, +1, ymd(2041, 2, 14), 732,
         {ymd(2041, 1, 20), ymd(2041, 2, 15)}, StepOutcome::Kind::Moved, ymd(2041, 2, 15)},
        {"Up goes back from the target", ymd(2043, 3, 15), Unit::Month, -1, ymd(2043, 2, 16), 732,
         {ymd(2043, 3, 1), ymd(2043, 2, 10)}, StepOutcome::Kind::Moved, ymd(2043, 2, 10)},
        {"PageDown from 29 February", ymd(2024, 2, 29), Unit::Year, +1, ymd(2025, 2, 27), 732,
         {ymd(2025, 2, 28)}, StepOutcome::Kind::Moved, ymd(2025, 2, 28)},
        {"nothing in 732 days", ymd(2047, 6, 1), Unit::Day, -1, ymd(2047, 6, 1), 732, {},
         StepOutcome::Kind::NoMatch, ymd(2047, 6, 1)},
        {"the calendar ends before 732 days", ymd(9999, 12, 1), Unit::Day, +1, ymd(9999, 12, 1),
         30, {}, StepOutcome::Kind::Refused, ymd(9999, 12, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Probe probe{c.visible, {}};
        std::optional<Date> start;
        // An impossible count, so a step that skips the search fails below.
        int attempts = -1;
        const StepOutcome out = navigation::step(
            c.shown, {c.unit, c.direction}, [&](const Date& s, int direction, int n) {
                start = s;
                attempts = n;
                EXPECT_EQ(direction, c.direction);
                return probe.search()(s, direction, n);
            });
        EXPECT_EQ(start, c.start);
        EXPECT_EQ(attempts, c.attempts);
        EXPECT_EQ(out.kind, c.kind);
        EXPECT_EQ(out.date, c.to);
    }
}

// The operation that finds the slot empty fills it and empties it on its end; one opened meanwhile
// joins the loads already there and leaves them. Inner operations must therefore end first, as the
// scopes ensure.
TEST(Operation, HoldsEachYearsLoadUntilTheOutermostOperationEnds) {
    std::optional<navigation::YearLoads> slot;
    const holidays::YearEventList empty = std::make_shared<const holidays::YearEvents>();
    {
        navigation::Operation key_press(slot);
        EXPECT_FALSE(key_press.loads().find(2031)) << "nothing loaded yet";
        key_press.loads().note(2031, empty);
        {
            navigation::Operation inner(slot);  // the filter applied inside the key press
            ASSERT_TRUE(inner.loads().find(2031)) << "a load that gave nothing still counts";
            EXPECT_EQ(*inner.loads().find(2031), empty);
            inner.loads().note(2032, empty);
        }
        ASSERT_TRUE(slot) << "the inner operation must not close the key press's";
        EXPECT_TRUE(key_press.loads().find(2032));
    }
    EXPECT_FALSE(slot) << "the next operation tries again";
    navigation::Operation next(slot);
    EXPECT_FALSE(next.loads().find(2031));
}

// Times are passed in, so adding to t0 moves the clock without sleeping. The second argument of
// answer marks the user's own year: its failed load is answered with the kept list even an hour
// later, while another year's answer lapses.
TEST(FailedYears, TheUsersYearIsNeverWaitedOnAgainAnotherOnlyWithinTheInterval) {
    using Clock = navigation::FailedYears::Clock;
    const auto interval = std::chrono::seconds(30);
    const Clock::time_point t0 = Clock::now();
    const holidays::YearEventList empty = std::make_shared<const holidays::YearEvents>();
    navigation::FailedYears failed;
    failed.note(2031, {empty, true}, t0);
    failed.note(2032, {empty, false}, t0);  // the server has nothing for it: ask as always

    ASSERT_TRUE(failed.answer(2031, false, t0 + std::chrono::seconds(29), interval));
    EXPECT_EQ(*failed.answer(2031, false, t0, interval), empty);
    // The limit itself is outside: the kept answer holds at 29 seconds and is gone at 30.
    EXPECT_FALSE(failed.answer(2031, false, t0 + interval, interval)) << "worth one more wait";
    EXPECT_TRUE(failed.answer(2031, true, t0 + std::chrono::hours(1), interval)) << "the user's year";
    EXPECT_FALSE(failed.answer(2032, true, t0, interval));

    EXPECT_FALSE(failed.start_reload(2031, t0 + std::chrono::seconds(29), interval));
    // A granted retry restarts the interval: granted at 30 seconds, the next is still refused at
    // 59.
    EXPECT_TRUE(failed.start_reload(2031, t0 + interval, interval));
    EXPECT_FALSE(failed.start_reload(2031, t0 + interval + std::chrono::seconds(29), interval))
        << "one retry per interval";
    EXPECT_FALSE(failed.start_reload(2032, t0 + interval, interval)) << "only a failed year is retried";

    // A result without the failure mark ends the kept answer, even for the user's own year.
    failed.note(2031, {std::make_shared<const holidays::YearEvents>(1), false}, t0 + interval);
    EXPECT_FALSE(failed.answer(2031, true, t0 + interval, interval)) << "data arrived";
}
