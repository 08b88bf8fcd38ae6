// Log lines as they are written: the time stamp, the level name, the logger's name, the text.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <regex>
#include <string>
#include <vector>

#include "fixture.h"

namespace {


// Logs through named loggers and examines the lines that the fixture's sink collects in memory. A
// call that writes adds one entry, even if failure details give it several text lines, so the
// number of entries is checked before their content. The later tests use text from outside:
// control characters and invalid bytes must come out as visible escapes, and overlong values must
// be cut.
TEST_F(LogTest, LinesHaveTheFourFieldsWithMilliseconds) {
    // Groups 1 to 7 are the time stamp, 8 the level, 9 the name and 10 the text. The name may hold
    // no blank, so a " - " inside the message stays in group 10.
    const std::regex line(R"(^(\d{4})-(\d{2})-(\d{2}) (\d{2}):(\d{2}):(\d{2}),(\d{3}) - ([A-Z]+) - ([^ ]+) - (.*)$)");
    vlog::get("holidays").info("one");
    vlog::get("ui").warning("two - with dashes");
    vlog::get("__main__").error("three");
    ASSERT_EQ(lines.size(), 3u);
    std::vector<std::string> fields;
    for (const auto& l : lines) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(l, m, line)) << l;
        EXPECT_LE(std::stoi(m[4]), 23);
        fields.push_back(m[8].str() + "|" + m[9].str() + "|" + m[10].str());
    }
    EXPECT_EQ(fields, (std::vector<std::string>{"INFO|holidays|one", "WARNING|ui|two - with dashes",
                                                "ERROR|__main__|three"}));
}


TEST_F(LogTest, DebugLinesNeverReachTheLog) {
    vlog::get("config").debug("hidden");
    vlog::get("config").info("shown");
    // One entry for two calls: the debug line was dropped, not merely written under another level.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(" - INFO - config - shown"), std::string::npos);
}

TEST_F(LogTest, FailureDetailsFollowOnTheNextLines) {
    vlog::get("__main__").error("Fatal error during application initialization:", "first\nsecond");
    // Empty details must add no line break, which the last check of this test confirms.
    vlog::get("root").warning("plain", "");
    ASSERT_EQ(lines.size(), 2u);
    auto nl = lines[0].find('\n');
    ASSERT_NE(nl, std::string::npos);
    // From the first line break on there are the details alone, with their own break kept.
    EXPECT_EQ(lines[0].substr(nl), "\nfirst\nsecond");
    EXPECT_NE(lines[0].find(" - ERROR - __main__ - Fatal error during application initialization:\n"),
              std::string::npos);
    EXPECT_EQ(lines[1].find('\n'), std::string::npos);
}

// What follows " - config - " on the line written for a message.
std::string logged_message(const std::vector<std::string>& lines) {
    const std::string marker = " - config - ";
    // Any other count gives a text that matches no expected message, so the comparison fails and
    // shows the count.
    if (lines.size() != 1) return "<" + std::to_string(lines.size()) + " lines>";
    auto at = lines[0].find(marker);
    return at == std::string::npos ? "<no marker>" : lines[0].substr(at + marker.size());
}

TEST_F(LogTest, OutsideBytesAreWrittenEscaped) {
    struct Case {
        const char* name;
        std::string message;
        std::string written;
    };
    const std::vector<Case> cases{
        {"nul", std::string("Unsupported country: J") + '\0' + "P.", "Unsupported country: J\\x00P."},
        {"invalid utf-8", "data \xFF\xFE and \xE2\x82 cut", "data \\xFF\\xFE and \\xE2\\x82 cut"},
        {"line breaks", "one\ntwo\r\nthree\tfour", "one\\ntwo\\r\\nthree\\tfour"},
        {"escape and delete", "a\x1B[31mred\x7F", "a\\x1B[31mred\\x7F"},
        {"c1 control", "next\xC2\x85line", "next\\u0085line"},
        {"valid text stays", "Jepang \xE6\x97\xA5\xE6\x9C\xAC \xC2\xA0\xF0\x9F\x8E\x89",
         "Jepang \xE6\x97\xA5\xE6\x9C\xAC \xC2\xA0\xF0\x9F\x8E\x89"},
    };
    for (const auto& c : cases) {
        // The sink appends, and logged_message accepts exactly one entry.
        lines.clear();
        vlog::get("config").warning(c.message);
        EXPECT_EQ(logged_message(lines), c.written) << c.name;
    }
}

// The details of a failure keep their own lines; anything else in them is escaped like the message.
TEST_F(LogTest, FailureDetailsAreEscapedButKeepTheirLines) {
    // The nul is added as a char because a plain literal would end there. The break in the message
    // must be escaped, while the one in the details stays real.
    vlog::get("config").error("bad\nline", std::string("first") + '\0' + "\nsecond \xFF");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(" - config - bad\\nline\nfirst\\x00\nsecond \\xFF"), std::string::npos) << lines[0];
}

TEST_F(LogTest, LongOutsideValuesAreCutWithAMark) {
    struct Case {
        const char* name;
        std::string value;
        std::string inserted;
    };
    const std::string three_hundred(vlog::MAX_OUTSIDE_CHARS, 'a');
    const std::string yen = "\xC2\xA5";  // two bytes, one character
    std::string yens;
    // As many characters as the limit allows but twice as many bytes, so a limit counted in bytes
    // would cut too early.
    for (std::size_t i = 0; i < vlog::MAX_OUTSIDE_CHARS; ++i) yens += yen;
    // The mark gives the size of the whole value in bytes: one yen sign over the limit makes 301
    // characters of 2 bytes, hence 602. A value exactly at the limit gets no mark.
    const std::vector<Case> cases{
        {"short", "ID", "ID"},
        {"at the limit", three_hundred, three_hundred},
        {"ten megabytes", std::string(10 * 1024 * 1024, 'a'), three_hundred + "...[cut, 10485760 bytes in all]"},
        {"characters, not bytes", yens + yen, yens + "...[cut, 602 bytes in all]"},
    };
    for (const auto& c : cases) {
        lines.clear();
        // Only the inserted value goes through outside(), so the sentence after it must survive
        // even when ten megabytes are cut.
        vlog::get("config").warning("Unsupported language: " + vlog::outside(c.value) + ". Falling back to English.");
        EXPECT_EQ(logged_message(lines), "Unsupported language: " + c.inserted + ". Falling back to English.")
            << c.name;
    }
}

TEST_F(LogTest, OneLoggerPerName) {
    // Compares addresses: both calls must return the same object, not two equal ones.
    EXPECT_EQ(&vlog::get("nvda"), &vlog::get("nvda"));
    EXPECT_EQ(vlog::get("root").name(), "root");
}

}  // namespace
