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


TEST_F(LogTest, LinesHaveTheFourFieldsWithMilliseconds) {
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
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(" - INFO - config - shown"), std::string::npos);
}

TEST_F(LogTest, FailureDetailsFollowOnTheNextLines) {
    vlog::get("__main__").error("Fatal error during application initialization:", "first\nsecond");
    vlog::get("root").warning("plain", "");
    ASSERT_EQ(lines.size(), 2u);
    auto nl = lines[0].find('\n');
    ASSERT_NE(nl, std::string::npos);
    EXPECT_EQ(lines[0].substr(nl), "\nfirst\nsecond");
    EXPECT_NE(lines[0].find(" - ERROR - __main__ - Fatal error during application initialization:\n"),
              std::string::npos);
    EXPECT_EQ(lines[1].find('\n'), std::string::npos);
}

TEST_F(LogTest, OneLoggerPerName) {
    EXPECT_EQ(&vlog::get("nvda"), &vlog::get("nvda"));
    EXPECT_EQ(vlog::get("root").name(), "root");
}

}  // namespace
