// The date lookup record of one date in a year event list.
#include <gtest/gtest.h>

#include "holidays.h"

using holidays::CalendarDate;
using holidays::CollidedEvent;
using holidays::EventRecord;
using holidays::Json;

namespace {

// One record for each outcome of the lookup, in text order of the dates, which puts "2025-8-18"
// after "2025-09-01". The fourth field is the day-off flag and may be any JSON value, such as the
// text "yes"; the last holds the events that share the date with its owner.
holidays::YearEventList sample_list() {
    std::vector<EventRecord> records = {
        {"2025-01-01", "New Year", "Public", true, "nager", "", {}},
        {"2025-03-01", "Owner", "Local", "yes", "custom", "", {{"Joiner", "Local", true}}},
        {"2025-04-01", "Info day", "", false, "custom", "", {}},
        {"2025-05-01", "Odd", "Type", true, "elsewhere", "", {}},
        {"2025-08-17", "Merdeka", "Public", true, "nager", "Since 1945",
         {{"Parade", "Custom", true}, {"Concert", "Music", false}}},
        {"2025-09-01", "Fair", "Public", true, "nager", "", {{nullptr, "", false}}},
        {"2025-8-18", "One digit", "Custom", true, "custom", "", {}},
    };
    return std::make_shared<const holidays::YearEvents>(std::move(records));
}

// The optional JSON value tells two cases apart: nullopt means that no collision is reported,
// while Json(nullptr) means a collision whose name is null.
struct LookupCase {
    CalendarDate date;
    bool found;
    std::string resolution;
    bool is_red_day;
    std::optional<Json> colliding_name;
    std::optional<bool> colliding_is_informational;
};

TEST(DateLookup, ResolvesEachKindOfRecord) {
    const auto list = sample_list();
    // The source of the owner decides the resolution, and an unknown source gives an empty one.
    // The custom owner of 1 March has a joiner too, yet reports no collision. For a "nager" owner
    // the first joiner is reported and its free flag is turned round: Parade is free, so
    // informational is false, and Concert goes unreported.
    const std::vector<LookupCase> cases = {
        {{2025, 1, 1}, true, "nager_only", true, std::nullopt, std::nullopt},
        {{2025, 3, 1}, true, "custom_red_day", true, std::nullopt, std::nullopt},
        {{2025, 4, 1}, true, "custom_informational", false, std::nullopt, std::nullopt},
        {{2025, 5, 1}, true, "", true, std::nullopt, std::nullopt},
        {{2025, 8, 17}, true, "nager_with_custom_collision", true, Json("Parade"), false},
        {{2025, 9, 1}, true, "nager_with_custom_collision", true, Json(nullptr), true},
        {{2025, 8, 18}, false, "", false, std::nullopt, std::nullopt},  // "2025-8-18" is never matched
        {{2024, 1, 1}, false, "", false, std::nullopt, std::nullopt},
        {{2025, 1, 2}, false, "", false, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto rec = holidays::check_date_is_holiday(c.date, list);
        const std::string where = std::to_string(c.date.month) + "-" + std::to_string(c.date.day);
        ASSERT_EQ(rec.has_value(), c.found) << where;
        // A date expected to be absent has no fields to compare, and reading them would
        // dereference an empty optional.
        if (!rec) continue;
        EXPECT_EQ(rec->resolution_type, c.resolution) << where;
        EXPECT_EQ(rec->is_red_day, c.is_red_day) << where;
        EXPECT_EQ(rec->colliding_name, c.colliding_name) << where;
        EXPECT_EQ(rec->colliding_is_informational, c.colliding_is_informational) << where;
        // The type is present exactly when the name is, even if it is an empty text as on 1
        // September.
        EXPECT_EQ(rec->colliding_type.has_value(), c.colliding_name.has_value()) << where;
    }
}

TEST(DateLookup, CopiesTheOwnersFields) {
    const auto rec = holidays::check_date_is_holiday({2025, 8, 17}, sample_list());
    ASSERT_TRUE(rec);
    EXPECT_EQ(rec->name, "Merdeka");
    EXPECT_EQ(rec->type, "Public");
    EXPECT_EQ(rec->history, "Since 1945");
    // Comes from Parade, the first joiner; Concert would have given "Music".
    EXPECT_EQ(rec->colliding_type, Json("Custom"));
}

TEST(DateLookup, EmptyOrMissingListAnswersNothing) {
    EXPECT_FALSE(holidays::check_date_is_holiday({2025, 1, 1}, nullptr));
    EXPECT_FALSE(holidays::check_date_is_holiday({2025, 1, 1}, std::make_shared<const holidays::YearEvents>()));
}

// Merging yields one record per date, so a list like this must be built by hand. The records
// differ in source and day-off flag as well, which shows that position decides and neither of
// those does.
TEST(DateLookup, FirstRecordOfADateWins) {
    auto list = std::make_shared<const holidays::YearEvents>(holidays::YearEvents{
        {"2025-01-01", "First", "", true, "nager", "", {}},
        {"2025-01-01", "Second", "", false, "custom", "", {}},
    });
    EXPECT_EQ(holidays::check_date_is_holiday({2025, 1, 1}, list)->name, "First");
}

}  // namespace
