/*
 * Checks that percent_encode keeps unreserved characters and the caller's extra ones, and writes
 * other bytes as %XX in upper-case hex.
 */
#include <gtest/gtest.h>

#include "platform/url.h"

namespace {

TEST(PercentEncode, KeepsTheUnreservedSetAndWhatTheCallerAdds) {
    struct Case {
        // A std::string, so that the case with a NUL inside keeps its three bytes.
        std::string in;
        const char* also_kept;
        const char* out;
    };
    const Case cases[] = {
        {"AZaz09-._~", "", "AZaz09-._~"},
        {"a b/c?d", "", "a%20b%2Fc%3Fd"},
        {"a b/c?d", "/", "a%20b/c%3Fd"},
        {"+&=#%:@!", "", "%2B%26%3D%23%25%3A%40%21"},
        {"\xC3\xA9\xF0\x9F\x98\x80\x7F", "", "%C3%A9%F0%9F%98%80%7F"},
        {std::string("a\0b", 3), "", "a%00b"},
        {"", "/", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::url::percent_encode(c.in, c.also_kept), c.out) << c.in;
}

}  // namespace
