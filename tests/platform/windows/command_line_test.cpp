// The quoting rules on their own; process_test.cpp checks that a started program reads them back.
#include <gtest/gtest.h>

#include "process_command_line.h"

namespace {

using platform::process::quoting::command_line;
using platform::process::quoting::quote_argument;

TEST(QuoteArgument, QuotesOnlyWhereItMustAndEscapesByTheRuntimesRules) {
    struct Case {
        std::string in, out;
    };
    for (const Case& c : std::vector<Case>{
             {"plain", "plain"},
             {"", "\"\""},
             {"two words", "\"two words\""},
             {"tab\there", "\"tab\there\""},
             {"a\\b\\c", "a\\b\\c"},
             {"say \"hi\"", "\"say \\\"hi\\\"\""},
             {"end\\", "end\\"},
             {"end with\\", "\"end with\\\\\""},
             {"x\\\"y", "\"x\\\\\\\"y\""},
             {"\"", "\"\\\"\""},
         })
        EXPECT_EQ(quote_argument(c.in), c.out) << c.in;
}

TEST(CommandLine, TheProgramInQuotesThenEachArgument) {
    EXPECT_EQ(command_line({"C:\\Program Files\\Velkaro\\Updater.exe", "https://velkaro.example.org/velkaro/"}),
              "\"C:\\Program Files\\Velkaro\\Updater.exe\" https://velkaro.example.org/velkaro/");
    // The program is quoted even without blanks, and an empty argument becomes a pair of quotes,
    // or it would vanish from the line.
    EXPECT_EQ(command_line({"C:\\a.exe", "", "b c"}), "\"C:\\a.exe\" \"\" \"b c\"");
}

}  // namespace
