// Reading both sources' answers and merging them, without network.
#include <gtest/gtest.h>

#include <tuple>

#include "fixture.h"
#include "holidays/sources.h"

using holidays::Json;
using holidays::SourceEvent;

namespace {

// Stands in for the translator where a test does not look at translated labels.
std::string identity(const std::string& s) { return s; }

// Both validators see each key, so a key meant for one form is also checked to be refused by the
// other.
struct KeyCase {
    std::string key;
    bool month_day;
    bool date;
};

TEST(CustomKeys, AcceptWhatTheTimeFormatsAccept) {
    // A one-digit or blank-padded number passes ("8-17", "08- 7"), but a blank before or after the
    // whole key does not. Without a year, 29 February is refused outright. With one, the leap year
    // rule applies: 2024 passes, 1900 fails as a century not divisible by 400, and 2000 passes.
    // The year needs exactly four digits and may not be 0000.
    const std::vector<KeyCase> cases = {
        {"08-17", true, false},       {"8-17", true, false},       {"08- 7", true, false},
        {"12-31", true, false},       {"01-01", true, false},      {"02-28", true, false},
        {"02-29", false, false},      {"04-31", false, false},     {"13-01", false, false},
        {"00-10", false, false},      {"08-00", false, false},     {"08-32", false, false},
        {"08-7 ", false, false},      {" 8-17", false, false},     {"008-17", false, false},
        {"08/17", false, false},      {"08-17-", false, false},    {"", false, false},
        {"2025-08-17", false, true},  {"2025-8-1", false, true},   {"2025-08- 1", false, true},
        {"2024-02-29", false, true},  {"2025-02-29", false, false}, {"1900-02-29", false, false},
        {"2000-02-29", false, true},  {"0000-01-01", false, false}, {"2025-13-01", false, false},
        {"25-08-17", false, false},   {"20255-08-17", false, false}, {"2025-08-17x", false, false},
        {"2025-08-17 ", false, false}, {"+025-08-17", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(holidays::is_valid_month_day_key(c.key), c.month_day) << "'" << c.key << "'";
        EXPECT_EQ(holidays::is_valid_date_key(c.key), c.date) << "'" << c.key << "'";
    }
}

struct AnswerCase {
    std::string body;
    bool malformed;
    std::vector<std::string> dates;
};

TEST(PublicAnswer, AcceptsListsAndRefusesAnythingElseWhole) {
    // An empty object or empty text counts as an empty list, but null and 0 are malformed. A
    // single bad entry refuses the whole answer, even after a good one. For "types", 0 passes as
    // an empty value while 7 does not. The date has to be a text but its form is not checked here,
    // so "x" comes through.
    const std::vector<AnswerCase> cases = {
        {"[]", false, {}},
        {"{}", false, {}},
        {"\"\"", false, {}},
        {"null", true, {}},
        {"0", true, {}},
        {"\"x\"", true, {}},
        {R"({"date": "2025-01-01"})", true, {}},
        {R"([{"date": "2025-01-01"}, 5])", true, {}},
        {R"([{"date": "2025-01-01"}, {"name": "no date"}])", true, {}},
        {R"([{"date": 20250101}])", true, {}},
        {R"([{"date": "2025-01-01", "types": {"a": 1}}])", true, {}},
        {R"([{"date": "2025-01-01", "types": 7}])", true, {}},
        {R"([{"date": "2025-01-01", "types": 0}, {"date": "x"}])", false, {"2025-01-01", "x"}},
    };
    for (const auto& c : cases) {
        const Json answer = holidays::parse_json_body(c.body);
        if (c.malformed) {
            EXPECT_THROW(holidays::parse_public_holidays(answer, identity), holidays::MalformedAnswer) << c.body;
            continue;
        }
        std::vector<std::string> dates;
        for (const auto& e : holidays::parse_public_holidays(answer, identity)) dates.push_back(e.date);
        EXPECT_EQ(dates, c.dates) << c.body;
    }
}

TEST(PublicAnswer, NamesAndTypesFollowTheirFallbacks) {
    // The entries go through the fallbacks in turn. An empty or absent localName gives way to
    // name, and with neither the name is null. The type is the first entry of "types", or the
    // translated default when that is empty or null. Values that are not texts, such as 42 or an
    // object, are passed on unchanged.
    const Json answer = holidays::parse_json_body(R"([
        {"date": "d1", "localName": "Lokal", "name": "Global", "types": ["Public", "Bank"]},
        {"date": "d2", "localName": "", "name": "Global", "types": []},
        {"date": "d3", "name": "Only", "types": null},
        {"date": "d4", "types": "Öffentlich"},
        {"date": "d5", "localName": 42, "types": [{"kind": 1}]}
    ])");
    // The prefix shows which texts went through the translator: the default type does, the names
    // and types sent by the source do not.
    auto tr = [](const std::string& s) { return "tr:" + s; };
    const auto events = holidays::parse_public_holidays(answer, tr);
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0].name, "Lokal");
    EXPECT_EQ(events[0].event_type_str, "Public");
    EXPECT_EQ(events[1].name, "Global");
    EXPECT_EQ(events[1].event_type_str, "tr:Public Holiday");
    EXPECT_EQ(events[2].name, "Only");
    EXPECT_EQ(events[2].event_type_str, "tr:Public Holiday");
    EXPECT_TRUE(events[3].name.is_null());
    // One character here is two bytes in UTF-8, so taking the first byte would leave a broken
    // text.
    EXPECT_EQ(events[3].event_type_str, "Ö");  // a text gives its first character
    EXPECT_EQ(events[4].name, 42);
    EXPECT_EQ(events[4].event_type_str, Json::parse(R"({"kind": 1})"));
    for (const auto& e : events) EXPECT_EQ(e.is_free_day_contribution, true);
}

TEST(JsonBody, RefusesWhatIsNotJsonOrTooDeep) {
    // In turn: empty, a web page, a list cut off, bytes that are not UTF-8, a broken UTF-8
    // sequence inside a text, content after the end of the value, and nesting 100000 levels deep.
    // The last must end in this exception and not in an exhausted stack.
    const std::vector<std::string> bad = {
        "", "<html><body>Service</body></html>", "[1,", "\xff\xfe", "[\"\xc3\x28\"]", "{\"a\": 1} x",
        std::string(100000, '[') + std::string(100000, ']'),
    };
    for (const auto& body : bad) EXPECT_THROW(holidays::parse_json_body(body), holidays::JsonParseError);
    // Brackets inside texts are not nesting.
    EXPECT_NO_THROW(holidays::parse_json_body("[\"" + std::string(5000, '[') + "\"]"));
    // Depth as such is allowed: the limit lies somewhere between these 200 levels and the 100000
    // refused above.
    EXPECT_NO_THROW(holidays::parse_json_body(std::string(200, '[') + std::string(200, ']')));
}

// Uses the fixture for its captured log, as bad keys show up there as warnings.
class CustomEvents : public HolidayTest {};

TEST_F(CustomEvents, RecurringFirstDefaultsOnlyForAbsentFieldsAndWarningsForBadKeys) {
    // The dated events stand first in the document to show that the recurring ones still come out
    // first. Of the eight entries three survive. The one for 2024 is dropped silently as another
    // year, and so are the two whose data is not an object; the two impossible dates are dropped
    // with a warning.
    const Json doc = Json::parse(R"({
        "specific_date_events": {
            "2025-03-29": {"name": "Dated", "is_free": true, "type": "Local", "history": "H"},
            "2024-03-29": {"name": "Other year"},
            "2025-13-01": {"name": "Bad month"},
            "2025-04-01": "not an object"
        },
        "recurring_events": {
            "08-17": {},
            "8-17": {"name": null, "type": 5, "is_free": "yes"},
            "02-29": {"name": "Leap"},
            "09-09": [1]
        }
    })");
    const auto events = holidays::custom_source_events(doc, 2025, [](const std::string& s) { return "tr:" + s; });
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].date, "2025-08-17");
    EXPECT_EQ(events[0].name, "tr:Unnamed Custom Event");
    EXPECT_EQ(events[0].event_type_str, "tr:Custom");
    EXPECT_EQ(events[0].is_free_day_contribution, false);
    EXPECT_EQ(events[0].history, "");
    // The year is put before the key as written, so "08-17" and "8-17" become two different dates
    // and will not meet when merged.
    EXPECT_EQ(events[1].date, "2025-8-17");
    // A default replaces an absent field only. Here the name is present as null and stays null,
    // just as the number 5 stays a number.
    EXPECT_TRUE(events[1].name.is_null());
    EXPECT_EQ(events[1].event_type_str, 5);
    EXPECT_EQ(events[1].is_free_day_contribution, "yes");
    EXPECT_EQ(events[2].date, "2025-03-29");
    EXPECT_EQ(events[2].history, "H");
    EXPECT_EQ(lines(), (std::vector<std::string>{
                           "WARNING - holidays - Invalid MM-DD format '02-29' or data for recurring custom event.",
                           "WARNING - holidays - Invalid YYYY-MM-DD format '2025-13-01' or data for specific custom event.",
                       }));
}

// A document full of invalid keys is read again for every year: each reading warns of the first
// ten, whichever member they are in, then counts the rest in one line.
TEST_F(CustomEvents, InvalidKeysAreWarnedOfTenAtATimeThenCounted) {
    struct Case {
        int recurring_bad;
        int dated_bad;
        std::size_t lines;
        std::string last;
    };
    const std::string counted = "WARNING - holidays - Skipped 9990 more custom events with an invalid date format or data.";
    const Case cases[] = {
        {0, 10, 10, "WARNING - holidays - Invalid YYYY-MM-DD format '2025-13-9' or data for specific custom event."},
        {4, 7, 11, "WARNING - holidays - Skipped 1 more custom events with an invalid date format or data."},
        {10000, 0, 11, counted},
        {5000, 5000, 11, counted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.recurring_bad) + " + " + std::to_string(c.dated_bad));
        Json doc = {{"recurring_events", Json::object()}, {"specific_date_events", Json::object()}};
        for (int i = 0; i < c.recurring_bad; ++i) doc["recurring_events"]["13-" + std::to_string(i)] = Json::object();
        for (int i = 0; i < c.dated_bad; ++i) doc["specific_date_events"]["2025-13-" + std::to_string(i)] = Json::object();
        doc["recurring_events"]["08-17"] = {{"name", "Kept"}};
        for (int year : {2025, 2026}) {
            clear_log();
            const auto events = holidays::custom_source_events(doc, year, identity);
            ASSERT_EQ(events.size(), 1u);
            EXPECT_EQ(events[0].name, "Kept");
            const auto logged = lines();
            ASSERT_EQ(logged.size(), c.lines);
            EXPECT_EQ(logged.back(), c.last);
            EXPECT_EQ(logged.front().rfind("WARNING - holidays - Invalid ", 0), 0u) << logged.front();
        }
    }
}

TEST(CustomEventsShape, DocumentsOfAnotherShapeYieldNothing) {
    // Each level is tried with a wrong type: the document itself as a list or text, then each
    // section as a list, text or number. None of them may throw.
    for (const char* text : {"[]", "[{\"recurring_events\": {}}]", "\"08-17\"", "{\"recurring_events\": []}",
                             "{\"recurring_events\": \"08-17\", \"specific_date_events\": 3}"}) {
        EXPECT_TRUE(holidays::custom_source_events(Json::parse(text), 2025, identity).empty()) << text;
    }
}

SourceEvent pub(const std::string& date, const std::string& name) { return {date, name, true, "Public", ""}; }
// The flag and the history are JSON values because a custom document can hold any type there. By
// default the event is not a day off and has no history.
SourceEvent cus(const std::string& date, const std::string& name, Json is_free = false, Json history = "") {
    return {date, name, std::move(is_free), "Custom", std::move(history)};
}

TEST(Merge, OneRecordPerDateSortedAsText) {
    const auto list = holidays::merge_source_events(
        {pub("2025-12-25", "Xmas"), pub("2025-01-01", "First"), pub("2025-01-01", "Second")},
        {cus("2025-8-17", "One digit"), cus("2025-12-31", "Eve")});
    std::vector<std::string> dates;
    for (const auto& r : list) dates.push_back(r.date);
    EXPECT_EQ(dates, (std::vector<std::string>{"2025-01-01", "2025-12-25", "2025-12-31", "2025-8-17"}));
}

// A date with several public holidays keeps them all: the first owns it, each later one joins it
// as a day off of its own, ahead of the date's custom events.
TEST(Merge, LaterPublicHolidaysOfADateJoinTheFirst) {
    SourceEvent regional{"2025-01-20", "Regional Day", true, "Optional", ""};
    const auto list = holidays::merge_source_events(
        {pub("2025-01-20", "National Day"), regional, pub("2025-01-20", "Third Day")},
        {cus("2025-01-20", "Parade", false, "Since 1990")});
    ASSERT_EQ(list.size(), 1u);
    const auto& record = list[0];
    EXPECT_EQ(record.primary_name, "National Day");
    EXPECT_EQ(record.primary_type, "Public");
    EXPECT_EQ(record.primary_source, "nager");
    EXPECT_EQ(record.is_red_letter_day, true);
    EXPECT_EQ(record.history, "Since 1990");
    std::vector<std::tuple<Json, Json, Json>> joined;
    for (const auto& e : record.collided_events) joined.emplace_back(e.name, e.type, e.is_free_contribution);
    EXPECT_EQ(joined, (std::vector<std::tuple<Json, Json, Json>>{{"Regional Day", "Optional", true},
                                                                 {"Third Day", "Public", true},
                                                                 {"Parade", "Custom", false}}));
}

// The inputs cover three owners: a public holiday, a custom event with a later dated one, and a
// custom event with a free joiner. The first custom event of a date without a public holiday
// becomes its owner, and later ones are added to its list.
TEST(Merge, CustomEventsJoinTheOwnerOfTheirDate) {
    const auto list = holidays::merge_source_events(
        {pub("2025-08-17", "Independence")},
        {cus("2025-08-17", "Parade", true, "Since 1945"), cus("2025-08-17", "Quiet", false, ""),
         cus("2025-03-01", "Recurring", false, "Old"), cus("2025-03-01", "Dated", true, "New"),
         cus("2025-05-05", "Owner"), cus("2025-05-05", "Free joiner", true)});
    ASSERT_EQ(list.size(), 3u);
    const auto& march = list[0];
    EXPECT_EQ(march.primary_source, "custom");
    EXPECT_EQ(march.primary_name, "Recurring");
    // The flag comes from the owner, "Recurring", although "Dated" is free.
    EXPECT_EQ(march.is_red_letter_day, false);
    // The history, unlike the name and the flag, is taken over from a joiner: "New" replaces
    // "Old".
    EXPECT_EQ(march.history, "New");
    ASSERT_EQ(march.collided_events.size(), 1u);
    EXPECT_EQ(march.collided_events[0].name, "Dated");

    const auto& may = list[1];
    EXPECT_EQ(may.is_red_letter_day, false);  // a free joiner does not make the date a day off
    // The joiner keeps its own flag, so the information is not lost although the date ignores it.
    EXPECT_EQ(may.collided_events[0].is_free_contribution, true);

    const auto& august = list[2];
    EXPECT_EQ(august.primary_source, "nager");
    EXPECT_EQ(august.is_red_letter_day, true);
    EXPECT_EQ(august.primary_name, "Independence");
    EXPECT_EQ(august.history, "Since 1945");  // an empty later history keeps it
    // Joiners keep their input order. This matters because the date lookup reports the first of
    // them.
    ASSERT_EQ(august.collided_events.size(), 2u);
    EXPECT_EQ(august.collided_events[0].name, "Parade");
    EXPECT_EQ(august.collided_events[1].name, "Quiet");
}

}  // namespace
